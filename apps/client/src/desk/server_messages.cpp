// The server's messages, each handed to the part of the client that owns it.
#include "corvane/json/strict.h"
#include "desk/desk_client.h"

namespace corvane {

QCoro::Task<> DeskClient::event(Json message) {
    const QString type = QString::fromStdString(json::text(message, "type", 64).value_or(""));
    QPointer<DeskClient> guard(this);
    struct Handled {
        QPointer<DeskClient>& client;
        const QString& type;
        ~Handled() {
            if (client) {
                emit client->eventHandled(type);
            }
        }
    } handled{guard, type};
    if (type == QLatin1String("authenticated")) {
        if (!co_await parts_->flows->authenticated(message)) {
            co_return;
        }
    } else if (type == QLatin1String("session.requested")) {
        co_await parts_->requests->sessionRequested(message);
    } else if (type == QLatin1String("session.accepted")) {
        co_await parts_->requests->sessionAccepted(message);
    } else if (type == QLatin1String("signal")) {
        co_await parts_->peer->signal(message);
    } else if (type == QLatin1String("session.permissions")) {
        parts_->permissions->applyPermissions(message);
    } else if (type == QLatin1String("session.rejected") || type == QLatin1String("session.ended")) {
        co_await parts_->requests->sessionClosed(message);
    } else if (type == QLatin1String("session.peer")) {
        parts_->held->sessionPeer(message);
    } else if (type == QLatin1String("wol.wake")) {
        wakeOnLan().handleWake(message);  // not awaited: the next message need not wait for the packets
    } else if (type == QLatin1String("error")) {
        const bool shown = co_await parts_->flows->serviceError(message);
        if (!shown) {
            co_return;
        }
    }
    if (!guard) {
        co_return;
    }
    if (canControl()) {
        parts_->slot->noteControlSeen();
    }
    emit changed();
}

}  // namespace corvane
