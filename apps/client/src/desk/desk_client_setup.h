#pragma once
// What a desk client is built with. The defaults are the real platform services.
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include "corvane/time/monotonic_clock.h"
#include "presence/client_info.h"
#include "window/window_control.h"

namespace corvane {

namespace platform {
class Preferences;
class SecureStore;
class Clipboard;
}  // namespace platform
class Autostart;
namespace update {
class UpdateInstaller;
}  // namespace update

struct DeskClientSetup {
    std::optional<bool> servicesEnabled;  // none: on, unless CORVANE_TEST_MODE is "true"
    bool background = false;
    ClientInfo clientInfo = ClientInfo::current();
    platform::Preferences* preferences = nullptr;  // required
    platform::SecureStore* secrets = nullptr;      // required
    const MonotonicClock* clock = &SteadyClock::instance();
    // Opens a link in the user's browser; false when that failed. None: the desktop's handler.
    std::function<bool(const QUrl&)> openInBrowser;
    // The clipboard text is exchanged through. None: the desktop's.
    platform::Clipboard* clipboard = nullptr;
    // One minute of the inactivity limit; tests shorten it.
    std::chrono::milliseconds inactivityMinute = std::chrono::minutes(1);
    // Why this computer's sound cannot be captured, or none when it can; asked once at start-up,
    // off the event loop. None: the sound server is asked for the default output's monitor.
    std::function<std::optional<QString>()> soundCheck;
    // The runner's main window: brought up for a request to this desk, minimised at a controller's
    // request. None: no runner, nothing happens and a minimise fails.
    WindowControl window;
    // The start-at-log-in entry. None: this program's own (Autostart::forPlatform()).
    Autostart* autostart = nullptr;
    // The arguments the app was started with ("--update-failed=<code>" reports a failed install).
    QStringList launchArgs;
    // The release signing key, 44 characters of base64. None: the one built in.
    std::optional<QString> releaseKey;
    // Certificates trusted besides the system's for update downloads (a private download server).
    QList<QSslCertificate> updateTrust;
    // The running copy's installer, made on first use; none or a null answer: this copy cannot update
    // itself.
    std::function<update::UpdateInstaller*(QObject* owner)> updateInstaller;
    // Where downloads are kept. Empty: "corvane-update" in the per-user cache folder.
    QString updatesFolder;
};

}  // namespace corvane
