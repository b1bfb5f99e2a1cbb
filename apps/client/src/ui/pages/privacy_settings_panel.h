#pragma once
// The "Security & privacy" panel of Settings: the screenshot button and its folder, this desk's
// online status with what the service made of it, and keeping chat history and its folder.
#include <functional>

#include "ui/elements/card.h"
#include "ui/pages/settings_rows.h"
#include "ui/run_action.h"

class QLabel;
class QPushButton;

namespace corvane {
class AppSettings;
class DeskClient;
class PresenceSync;
class PresenceLink;
}  // namespace corvane

namespace corvane::ui {

// The folder picker: the starting folder in, the chosen folder out (empty when cancelled).
using FolderPicker = std::function<QString(QWidget* parent, const QString& start)>;

class PrivacySettingsPanel : public Card {
    Q_OBJECT
public:
    PrivacySettingsPanel(AppSettings& settings, PresenceSync& presence, std::function<void()> checkPresence,
                         RunAction run, QWidget* parent = nullptr);
    void setFolderPicker(FolderPicker picker) { picker_ = std::move(picker); }
    void render();

private:
    struct FolderRow {
        QLabel* path;
        QPushButton* choose;
        QPushButton* reset;
    };
    FolderRow addFolderRow(const QString& key);
    void renderFolder(const FolderRow& row, const std::optional<QString>& folder, const QString& fallback);
    void change(std::function<void(AppSettings&)> apply);

    AppSettings& settings_;
    PresenceSync& presence_;
    std::function<void()> checkPresence_;
    RunAction run_;
    FolderPicker picker_;
    QString defaultCapture_;
    QString defaultChat_;
    QLabel* title_;
    QLabel* screenshotsSection_;
    SwitchRow screenshots_;
    FolderRow captureFolder_;
    QLabel* recordingNote_;
    QLabel* onlineSection_;
    SwitchRow showOnline_;
    QLabel* presenceNote_;
    QLabel* chatSection_;
    SwitchRow keepChat_;
    FolderRow chatFolder_;
};

}  // namespace corvane::ui
