#pragma once
// The Settings page: the hub's panels in their fixed order (the account while the service has
// accounts, this desk, platform capabilities,
// inactive sessions, then the app-wide general and privacy panels once the application hands
// over its settings). Rebuilt from the hub after each change.
#include <functional>

#include "ui/pages/this_desk_settings.h"
#include "ui/shell/page_frame.h"
#include "ui/wake/wake_access.h"

namespace corvane {
class AppSettings;
class PresenceSync;
}  // namespace corvane

namespace corvane::ui {

class AccountPanel;
class CapabilitiesPanel;
class GeneralSettingsPanel;
class InactivitySetting;
class PrivacySettingsPanel;
class ShellState;
class UnattendedPanel;
class WakeOnLanSettings;

// The words of the automatic-updates switch for the copy that runs here.
std::optional<std::pair<QString, QString>> runningCopyUpdateWords();

class SettingsPage : public PageFrame {
    Q_OBJECT
public:
    SettingsPage(ShellState& state, AutoUpdateWords autoUpdateWords, QWidget* parent = nullptr);
    // The general and privacy panels; checkPresence tells the service about a changed online status.
    void attachAppSettings(AppSettings& settings, PresenceSync& presence,
                           std::function<void()> checkPresence);
    // The wake-on-LAN card, shown from the moment the client hands over its WakeOnLan.
    void setWakeOnLan(WakeAccess access);
    PrivacySettingsPanel* privacy() const { return privacy_; }
    UnattendedPanel* unattended() const { return unattended_; }
    void render();
    void retranslate();

private:
    void place();

    ShellState& state_;
    AccountPanel* account_;
    ThisDeskSettings* thisDesk_;
    CapabilitiesPanel* capabilities_;
    InactivitySetting* inactivity_;
    UnattendedPanel* unattended_;
    GeneralSettingsPanel* general_ = nullptr;
    PrivacySettingsPanel* privacy_ = nullptr;
    WakeOnLanSettings* wakeOnLan_ = nullptr;
};

}  // namespace corvane::ui
