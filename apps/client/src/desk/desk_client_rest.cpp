// REST requests of the desk client and the blocked-desk state.
#include "desk/desk_client.h"
#include "presence/api_answer.h"
#include "wire/endpoints.h"

namespace corvane {

QCoro::Task<Json> DeskClient::api(QByteArray method, QString path, std::optional<Json> body, ApiAuth auth) {
    co_return co_await apiAs(std::move(method), std::move(path), std::move(body), auth, milliseconds(12000));
}

QCoro::Task<Json> DeskClient::apiAs(QByteArray method, QString path, std::optional<Json> body, ApiAuth auth,
                                    milliseconds firstByteLimit) {
    DeskClient* hubClient = hub();
    RestRequest request;
    request.method = std::move(method);
    request.url = QUrl(hubClient->identity_.endpoint + path);
    if (auth == ApiAuth::Device && !hubClient->identity_.deviceToken.isEmpty()) {
        request.authorization = "Bearer " + hubClient->identity_.deviceToken.toUtf8();
    } else if (auth == ApiAuth::Account && hubClient->signedIn()) {
        request.authorization = "Account " + hubClient->accountState().accountToken.toUtf8();
    }
    if (body) {
        request.body = QByteArray::fromStdString(body->dump());
    }
    request.firstByteLimit = firstByteLimit;
    // A caller that can wait only briefly (an end report while reconnecting) bounds the whole
    // exchange, not only its start.
    if (firstByteLimit < milliseconds(12000)) {
        request.totalLimit = firstByteLimit;
    }
    // The reply arrives after a wait: the hub outlives its tabs, so it owns the exchange.
    QPointer<DeskClient> guard(hubClient);
    const RestResponse response = co_await sendRest(*hubClient->network_, std::move(request), exchanges_);
    try {
        co_return decodeAnswer(response);
    } catch (const ApiError& error) {
        if (guard) {
            if (error.code == QLatin1String("SIGN_IN_REQUIRED")) {
                guard->signInRequired();
            } else if (error.code == QLatin1String("DEVICE_BLOCKED")) {
                guard->blocked(serviceText(
                    error, QStringLiteral("This desk is blocked. Write to %1.").arg(supportEmail())));
            }
        }
        throw;
    }
}

void DeskClient::blocked(const QString& text) {
    identity_.blockedText = text;
    identity_.blockedEndpoint = endpointKey(identity_.endpoint);
    error_ = text;
    link_.connectProblem.clear();
    link_.reconnectTimer.stop();
    emit changed();
}

QString DeskClient::blockedNotice() const {
    return identity_.blockedEndpoint == endpointKey(identity_.endpoint) ? identity_.blockedText : QString();
}

}  // namespace corvane
