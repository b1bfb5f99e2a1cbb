#include "desk/desk_presence_link.h"

namespace corvane {

QString DeskPresenceLink::deviceId() const {
    return client_ ? client_->deviceId() : QString();
}

bool DeskPresenceLink::online() const {
    return client_ && client_->online();
}

QCoro::Task<Json> DeskPresenceLink::presence(std::optional<bool> visible) {
    // Only the client is touched after the wait, so the link may go away meanwhile.
    QPointer<DeskClient> client = client_;
    if (!client) {
        throw StateError(QStringLiteral("The desk client is gone"));
    }
    const QString path = QStringLiteral("/v1/devices/me/presence");
    if (!visible) {
        co_return co_await client->api("GET", path);
    }
    const Json body = {{"visible", *visible}};
    co_return co_await client->api("PUT", path, body);
}

}  // namespace corvane
