// The facade of the REST requests (presence/service_rest.h) and the blocked-desk state.
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"

namespace corvane {

ServiceRestPort DeskClient::restPort() {
    ServiceRestPort port;
    port.endpoint = [this] { return identity().endpoint; };
    port.authorization = [this](ApiAuth auth) {
        if (auth == ApiAuth::Device && !identity().deviceToken.isEmpty()) {
            return "Bearer " + identity().deviceToken.toUtf8();
        }
        if (auth == ApiAuth::Account && signedIn()) {
            return "Account " + accountState().accountToken.toUtf8();
        }
        return QByteArray();
    };
    port.signInRequired = [this] { parts_->account->signInRequired(); };
    port.blocked = [this](const QString& text) { blocked(text); };
    return port;
}

QCoro::Task<Json> DeskClient::api(QByteArray method, QString path, std::optional<Json> body, ApiAuth auth) {
    return apiAs(std::move(method), std::move(path), std::move(body), auth, ServiceRest::kFirstByteLimit);
}

QCoro::Task<Json> DeskClient::apiAs(QByteArray method, QString path, std::optional<Json> body, ApiAuth auth,
                                    milliseconds firstByteLimit) {
    return parts_->rest.send(hub()->parts_->rest, std::move(method), std::move(path), std::move(body), auth,
                             firstByteLimit);
}

void DeskClient::blocked(const QString& text) {
    parts_->identity.block(text);
    error_ = text;
    link().connectProblem.clear();
    parts_->signaling.timers().stopReconnect();
    emit changed();
}

QString DeskClient::blockedNotice() const {
    return parts_->identity.blockedNotice();
}

}  // namespace corvane
