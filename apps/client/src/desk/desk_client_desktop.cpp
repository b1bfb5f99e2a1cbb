// The desk client's part in the desktop runner's window: the close rule. Minimising the host's
// window at the controller's request is one of the live features (live/live_features.h).
#include "desk/desk_client.h"

namespace corvane {

void DeskClient::windowCloseKept() {
    if (host() && active()) {
        notify(QStringLiteral(
            "Corvane stays open while you share this screen, so you can always see and stop the "
            "session."));
    }
}

}  // namespace corvane
