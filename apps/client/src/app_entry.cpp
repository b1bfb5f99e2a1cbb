#include "corvane/app_entry.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "desk/desk_client.h"
#include "desk/desk_presence_link.h"
#include "desktop/desktop_tray.h"
#include "desktop/tray_facts.h"
#include "platform/keychain_secure_store.h"
#include "platform/qsettings_preferences.h"
#include "presence/presence_sync.h"
#include "settings/app_settings.h"
#include "shell/corvane_app.h"
#include "shell/desk_shell.h"
#include "shell/launch_arguments.h"
#include "ui/chat/chat_keeper.h"
#include "ui/pages/settings_page.h"
#include "ui/shell/shell_desktop.h"
#include "ui/shell/shell_state.h"
#include "ui/unattended/unattended_panel.h"
#include "update/install/system_installation.h"
#include "window/window_control.h"

namespace {

// What the application keeps for the life of the window.
struct Application : QObject {
    explicit Application(QMainWindow& window) : QObject(&window), settings(preferences) {}
    corvane::platform::QSettingsPreferences preferences;
    corvane::platform::KeychainSecureStore secrets;
    corvane::AppSettings settings;
};

// "Quit Corvane" on the unattended panel: every session of the hub ends, then the runner quits.
QCoro::Task<> quitAfterSessions(QPointer<corvane::DeskClient> hub, corvane::WindowControl window) {
    if (hub != nullptr) {
        co_await hub->closeForExit();
    }
    window.quit();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int corvaneAppStart(QMainWindow* window,
                                                                      const QStringList* arguments,
                                                                      corvane::RunnerChannels* channels) {
    if (window == nullptr || arguments == nullptr) {
        return 1;
    }
    corvane::keepLaunchArguments(*arguments);
    auto* app = new Application(*window);
    app->settings.load();
    const bool background = corvane::startsInBackground(*arguments);
    auto* root = new corvane::CorvaneApp(*window, app->settings, background);
    const corvane::WindowControl windowControl(channels != nullptr ? &channels->window : nullptr);
    // The main window keeps one desk client, the hub, for its whole life.
    corvane::DeskClientSetup setup;
    setup.window = windowControl;
    setup.background = background;
    setup.preferences = &app->preferences;
    setup.secrets = &app->secrets;
    setup.launchArgs = *arguments;
    // The running copy's installer, made when the update screens first ask about it, which can be
    // while the window is still being built, before the hub is known: it leaves through the hub
    // the window has when the update is installed.
    const auto hubOf = std::make_shared<QPointer<corvane::DeskClient>>();
    setup.updateInstaller = [hubOf](QObject* owner) -> corvane::update::UpdateInstaller* {
        return corvane::update::SystemInstallation::forRunningCopy(
            [hubOf] {
                if (const QPointer<corvane::DeskClient> client = *hubOf) {
                    client->exitForUpdate();
                }
            },
            [hubOf](const QString& path) {
                if (const QPointer<corvane::DeskClient> client = *hubOf) {
                    client->rememberLeftover(path);
                }
            },
            owner);
    };
    root->shell()->build(setup);
    auto* hub = &root->shell()->state()->hub();
    *hubOf = hub;
    // The service's visibility flag of this desk follows the setting "Show this desk as online to
    // others", checked whenever the hub or the settings change.
    auto* presence = new corvane::PresenceSync([app] { return app->settings.showOnline(); }, app);
    const auto link = std::make_shared<corvane::DeskPresenceLink>(*hub);
    const auto check = [presence, link] { presence->check(link.get()); };
    QObject::connect(hub, &corvane::DeskClient::changed, presence, check);
    QObject::connect(&app->settings, &corvane::AppSettings::changed, presence, check);
    root->shell()->settingsPage()->attachAppSettings(app->settings, *presence, check);
    corvane::ui::keepChatOf(*hub, app->settings, *root->shell()->state(), *app);
    root->shell()->state()->setCaptureFolder([app] { return app->settings.captureFolder(); });
    root->shell()->state()->start();
    // The runner keeps the program running on a close while unattended access is on, from the
    // tray state that follows the hub.
    auto* tray = new corvane::DesktopTray([hub] { return corvane::trayStateOf(*hub); },
                                          channels != nullptr ? &channels->tray : nullptr, app);
    QObject::connect(hub, &corvane::DeskClient::changed, tray, &corvane::DesktopTray::refresh);
    tray->onCloseKept = [hub] { hub->windowCloseKept(); };
    tray->onCloseEndsSession = [hub] { corvane::endSessionsOnClose(*hub); };
    tray->onQuit = [hub] { return corvane::endSessionsForQuit(*hub); };
    tray->onClosing = [hub] { return hub->closeForExit(); };
    tray->onPause = [hub] { return hub->pauseUnattended(); };
    tray->onEndSessions = [hub] { return corvane::endSessionsFromTray(*hub); };
    tray->showSettings = [windowControl, state = QPointer(root->shell()->state())] {
        windowControl.present();
        if (state != nullptr) {
            state->showSettings();
        }
    };
    tray->start();
    // An unattended controller that signed in brings the window to the front.
    QObject::connect(hub, &corvane::DeskClient::windowWanted, app,
                     [windowControl] { windowControl.present(); });
    root->shell()->settingsPage()->unattended()->setQuit(
        [hub, windowControl] { return quitAfterSessions(hub, windowControl); });
    // Desktop notes while the window is not in front; a click brings it up, through both channels.
    new corvane::ui::ShellDesktop(
        *root->shell()->state(), channels != nullptr ? &channels->attention : nullptr, windowControl,
        [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, root->shell()->state());
    return 0;
}
