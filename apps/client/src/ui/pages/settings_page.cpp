#include "ui/pages/settings_page.h"

#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "ui/pages/account_panel.h"
#include "ui/pages/capabilities_panel.h"
#include "ui/pages/delete_account_dialog.h"
#include "ui/pages/general_settings_panel.h"
#include "ui/pages/inactivity_setting.h"
#include "ui/pages/privacy_settings_panel.h"
#include "ui/pages/settings_view.h"
#include "ui/pages/sign_out_confirmation.h"
#include "ui/shell/shell_state.h"
#include "ui/unattended/unattended_panel.h"
#include "ui/wake/wake_on_lan_settings.h"
#include "update/install/installation.h"
#include "update/update_rules.h"

namespace corvane::ui {

std::optional<std::pair<QString, QString>> runningCopyUpdateWords() {
    // The kind of copy does not change while it runs: its files are looked at once.
    static const auto words = []() -> std::optional<std::pair<QString, QString>> {
        const auto installation = update::detectInstallation(update::HostFacts::current());
        if (!installation) {
            return std::nullopt;
        }
        return update::autoUpdateWords(installation->package, installation->autoInstalls());
    }();
    return words;
}

SettingsPage::SettingsPage(ShellState& state, AutoUpdateWords autoUpdateWords, QWidget* parent)
    : PageFrame(QStringLiteral("Settings"),
                QStringLiteral("Your account, this desk and its unattended access."), parent),
      state_(state),
      account_(new AccountPanel(
          state.hub(), [this] { confirmSignOut(state_, window()); },
          [this] {
              state_.run(
                  [this]() -> QCoro::Task<> { co_await showDeleteAccountDialog(window(), state_.hub()); });
          },
          this)),
      thisDesk_(new ThisDeskSettings(state, std::move(autoUpdateWords), this)),
      capabilities_(new CapabilitiesPanel(this)),
      inactivity_(new InactivitySetting(state.hub(), state.runAction(), this)),
      unattended_(new UnattendedPanel(state.hub(), state.runAction(), this)) {
    place();
    connect(&state_, &ShellState::rebuild, this, &SettingsPage::render);
    render();
}

void SettingsPage::attachAppSettings(AppSettings& settings, PresenceSync& presence,
                                     std::function<void()> checkPresence) {
    general_ = new GeneralSettingsPanel(settings, state_.runAction(), this);
    privacy_ =
        new PrivacySettingsPanel(settings, presence, std::move(checkPresence), state_.runAction(), this);
    place();
}

void SettingsPage::setWakeOnLan(WakeAccess access) {
    delete wakeOnLan_;
    account_->setWakeOnLan(access, state_.runAction());
    wakeOnLan_ = new WakeOnLanSettings(std::move(access), state_.runAction(), this);
    place();
}

void SettingsPage::place() {
    // The wake-on-LAN card is placed once the client hands over its part.
    int at = 0;
    // Every panel takes its place once; those that need accounts show only while the service has
    // them, which it tells after the page was built.
    for (SettingsPanel panel : settingsPanels(/*accountsOn=*/true)) {
        QWidget* widget = nullptr;
        switch (panel) {
            case SettingsPanel::ThisDesk:
                widget = thisDesk_;
                break;
            case SettingsPanel::Capabilities:
                widget = capabilities_;
                break;
            case SettingsPanel::Inactivity:
                widget = inactivity_;
                break;
            case SettingsPanel::General:
                widget = general_;
                break;
            case SettingsPanel::Privacy:
                widget = privacy_;
                break;
            case SettingsPanel::Account:
                widget = account_;
                break;
            case SettingsPanel::WakeOnLan:
                widget = wakeOnLan_;
                break;
            case SettingsPanel::Unattended:
                widget = unattended_;
                break;
        }
        if (widget != nullptr) {
            content()->insertWidget(at++, widget);
        }
    }
}

void SettingsPage::render() {
    account_->setVisible(state_.hub().accountsOn());
    account_->render();
    thisDesk_->render();
    capabilities_->render(state_.hub());
    inactivity_->render();
    if (wakeOnLan_ != nullptr) {
        wakeOnLan_->setVisible(state_.hub().accountsOn());
        wakeOnLan_->render();
    }
}

void SettingsPage::retranslate() {
    PageFrame::retranslate();
    render();
    if (general_ != nullptr) {
        general_->render();
    }
    if (privacy_ != nullptr) {
        privacy_->render();
    }
}

}  // namespace corvane::ui
