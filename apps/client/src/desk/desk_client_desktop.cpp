// The desk client's part in the desktop runner's window: the close rule, and minimising the
// host's window at the controller's request.
#include "desk/desk_client.h"
#include "window/window_minimize.h"

namespace corvane {

void DeskClient::windowCloseKept() {
    if (host() && active()) {
        notify(QStringLiteral(
            "Corvane stays open while you share this screen, so you can always see and stop the "
            "session."));
    }
}

void DeskClient::setUpWindowMinimize() {
    minimize_ = std::make_unique<WindowMinimize>(
        *clock_, MinimizePort{
                     .sessionId = [this]() -> std::optional<QString> {
                         return hasSession() ? std::optional(sessionId()) : std::nullopt;
                     },
                     .canControl = [this] { return canControl(); },
                     .remoteControlLive = [this] { return remoteControlLive(); },
                     .remoteInputPaused = [this] { return remoteInputPaused(); },
                     .minimizeWindow = [this] { return setup_.window.minimize(); },
                     .partnerName = [this] { return peerName(); },
                     .send = [this](const Json& message) { return sendControl(message); },
                     .notify = [this](const QString& text) { notify(text); },
                     .changed = [this] { emit changed(); },
                 });
}

void DeskClient::minimizeHostApp() {
    minimize_->request();
}

QString DeskClient::minimizeNotice() const {
    return minimize_->statusLine();
}

}  // namespace corvane
