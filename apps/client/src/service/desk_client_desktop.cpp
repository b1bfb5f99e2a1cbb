// The desk client's part in the desktop runner's close rule.
#include "service/desk_client.h"

namespace corvane {

void DeskClient::windowCloseKept() {
    if (host() && active()) {
        notify(QStringLiteral(
            "Corvane stays open while you share this screen, so you can always see and stop the "
            "session."));
    }
}

}  // namespace corvane
