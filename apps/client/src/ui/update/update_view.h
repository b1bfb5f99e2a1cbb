#pragma once
// What the update banner and the update-required card show, from the update state alone: the status
// sentence with its amount, the actions by stage, and which lines and controls appear.
#include <QString>
#include <optional>
#include <vector>

#include "update/update_error.h"
#include "update/update_hint.h"
#include "update/update_package.h"

namespace corvane::update {
enum class UpdateStage;
}

namespace corvane::ui {

// The update state the elements are drawn from, read from the hub at each change.
struct UpdateFacts {
    bool inApp = false;  // this copy can update itself
    bool required = false;
    std::optional<update::UpdateHint> hint;
    std::optional<update::UpdateHint> offered;
    update::UpdateStage stage{};
    QString version;  // the updater's
    qint64 received = 0;
    std::optional<qint64> total;
    std::optional<double> progress;
    QString message;
    std::optional<update::UpdatePackage> kept;  // the kind of the kept release
    std::optional<QString> blocked;
};

enum class UpdateAction { now, cancel, quit, download, later, dismiss };

struct UpdateControl {
    QString key;
    QString label;  // empty: the close icon
    UpdateAction action;
    bool filled = false;
    bool enabled = true;
    QString tooltip;
};

struct UpdateBannerView {
    bool visible = false;
    QString text;
    bool errorIcon = false;
    std::vector<UpdateControl> actions;
    std::optional<UpdateControl> dismiss;
    bool progressBar = false;
    std::optional<double> progress;  // none: indeterminate
    std::optional<QString> blockedLine;
};

struct UpdateCardView {
    bool visible = false;
    QString versions;  // "" hides the line
    std::vector<UpdateControl> actions;
    std::optional<QString> status;
    bool statusWarning = false;
    bool progressBar = false;
    std::optional<double> progress;
    std::optional<QString> blockedLine;
};

// bytes / 1,048,576 with one decimal.
QString megabytes(qint64 bytes);
// " 42% (4.2 of 10.0 MB)", " 3.1 MB", or "".
QString amountText(qint64 received, std::optional<qint64> total);
// The updater's status sentence; none while idle.
std::optional<QString> updateStatusText(const UpdateFacts& facts, const QString& fallbackVersion);
// The in-app controls for the stage; key prefix "update-banner" (text buttons) or "update" (filled).
std::vector<UpdateControl> inAppActions(const UpdateFacts& facts, const QString& prefix, bool filled);

UpdateBannerView updateBannerView(const UpdateFacts& facts);
UpdateCardView updateCardView(const UpdateFacts& facts);

// Whether a banner's controls move to a second line at this width.
bool controlsWrap(int width, int actions, bool labelledDismiss, int controls);

}  // namespace corvane::ui
