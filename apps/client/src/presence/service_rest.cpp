#include "presence/service_rest.h"

#include <QPointer>
#include <QUrl>

#include "presence/api_answer.h"
#include "presence/rest_transport.h"
#include "wire/endpoints.h"

namespace corvane {

ServiceRest::ServiceRest(ServiceRestPort port, QObject* parent) : QObject(parent), port_(std::move(port)) {}

QCoro::Task<ServiceRest::Json> ServiceRest::send(ServiceRest& via, QByteArray method, QString path,
                                                 std::optional<Json> body, ApiAuth auth,
                                                 std::chrono::milliseconds firstByteLimit) {
    RestRequest request;
    request.method = std::move(method);
    request.url = QUrl(via.port_.endpoint() + path);
    request.authorization = via.port_.authorization(auth);
    if (body) {
        request.body = QByteArray::fromStdString(body->dump());
    }
    request.firstByteLimit = firstByteLimit;
    // A caller that can wait only briefly (an end report while reconnecting) bounds the whole
    // exchange, not only its start.
    if (firstByteLimit < kFirstByteLimit) {
        request.totalLimit = firstByteLimit;
    }
    // The reply arrives after a wait: the hub outlives its tabs, so it owns the exchange.
    QPointer<ServiceRest> guard(&via);
    const RestResponse response = co_await sendRest(via.network_, std::move(request), exchanges_);
    try {
        co_return decodeAnswer(response);
    } catch (const ApiError& error) {
        if (guard) {
            if (error.code == QLatin1String("SIGN_IN_REQUIRED")) {
                guard->port_.signInRequired();
            } else if (error.code == QLatin1String("DEVICE_BLOCKED")) {
                guard->port_.blocked(serviceText(
                    error, QStringLiteral("This desk is blocked. Write to %1.").arg(supportEmail())));
            }
        }
        throw;
    }
}

QCoro::Task<RestResponse> ServiceRest::sendAuthorized(ServiceRest& via, QByteArray method, QString path,
                                                      QByteArray authorization,
                                                      std::chrono::milliseconds limit) {
    RestRequest request;
    request.method = std::move(method);
    request.url = QUrl(via.port_.endpoint() + path);
    request.authorization = std::move(authorization);
    request.firstByteLimit = limit;
    request.totalLimit = limit;
    co_return co_await sendRest(via.network_, std::move(request), exchanges_);
}

}  // namespace corvane
