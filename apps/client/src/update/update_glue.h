#pragma once
// The desk client's side of updating: the service's advice per endpoint, when an update runs by
// itself, the user's Update now, Cancel, Later and Dismiss, and the start-up clearing. The hub
// owns one; the desk client routes to it and forwards its changes.
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "update/self_updater.h"
#include "update/update_hint.h"

namespace corvane::platform {
class Preferences;
}

namespace corvane::update {

// What the glue needs of the desk client and the platform.
struct UpdateLinks {
    std::function<QString()> endpointKey;  // the current endpoint without trailing "/"
    std::function<QString()> webOrigin;
    std::function<std::optional<QString>()> blockedReason;
    std::function<bool()> relaunchInBackground;  // started with --background, or unattended access on
    std::function<bool()> exitingForUpdate;
    ReleaseLookup fetchRelease;
    std::function<void(const QUrl&)> open;  // throws the sentence when the browser cannot open it
    std::function<void()> quitForUpdate;    // leaves so that an opened disk image can replace the app
    QuittingCallback quitting;
    // Makes the updater's parts on first use: the running copy's installer (none: it cannot update
    // itself), the downloader, the updates folder. Tests give their own.
    std::function<SelfUpdaterParts(QObject* owner)> updaterParts;
};

class UpdateGlue : public QObject {
    Q_OBJECT
public:
    UpdateGlue(UpdateLinks links, platform::Preferences& preferences, QObject* parent = nullptr);

    // The member "update" of an authenticated event (absent: null).
    void setHint(const nlohmann::ordered_json& value);
    // The advice, while the client is still at the endpoint it came from.
    std::optional<UpdateHint> hint() const;
    bool required() const;
    std::optional<UpdateHint> offered() const;
    QString dismissedVersion() const { return dismissed_; }

    SelfUpdater& updater();
    bool updaterMade() const { return updater_ != nullptr; }
    bool canUpdateInApp();
    std::optional<QString> blockedReason() const { return links_.blockedReason(); }
    bool autoInstall() const { return autoInstall_; }
    bool startedAfterFailedUpdate() const { return startedAfterFailed_; }

    // Start of the app: stored preferences, a failed install's report, the start-up clearing.
    void start(const QStringList& launchArgs);
    // Every change of the client: an automatic update may be due.
    void clientChanged();

    void updateNow();
    void cancelUpdate();
    void laterUpdate();
    void dismissUpdate();
    void quitForUpdate();
    void setAutoInstallUpdates(bool on);
    void openUpdate();
    void openDownloads();

signals:
    void changed();

private:
    void maybeAutoUpdate();
    void scheduleAutoUpdate();
    void runUpdate(bool automatic);

    UpdateLinks links_;
    platform::Preferences& preferences_;
    std::optional<UpdateHint> hint_;
    QString hintEndpoint_;
    QString dismissed_;
    bool autoInstall_ = false;
    bool automaticRun_ = false;
    QSet<QString> autoTried_;
    bool startedAfterFailed_ = false;
    bool autoScheduled_ = false;
    SelfUpdater* updater_ = nullptr;
    UpdateInstaller* installer_ = nullptr;
};

}  // namespace corvane::update
