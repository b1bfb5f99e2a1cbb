#include "corvane/app_entry.h"

#include <QMainWindow>

#include "platform/qsettings_preferences.h"
#include "shell/app_settings.h"
#include "shell/corvane_app.h"
#include "shell/launch_arguments.h"

namespace {

// What the application keeps for the life of the window.
struct Application : QObject {
    explicit Application(QMainWindow& window) : QObject(&window), settings(preferences) {}
    corvane::platform::QSettingsPreferences preferences;
    corvane::AppSettings settings;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int corvaneAppStart(QMainWindow* window,
                                                                      const QStringList* arguments) {
    if (window == nullptr || arguments == nullptr) {
        return 1;
    }
    corvane::keepLaunchArguments(*arguments);
    auto* app = new Application(*window);
    app->settings.load();
    new corvane::CorvaneApp(*window, app->settings, corvane::startsInBackground(*arguments));
    return 0;
}
