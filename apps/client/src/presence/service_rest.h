#pragma once
// The REST side of the presence link: one request to the service with the endpoint and credentials
// the port gives, and the two answers that change this desk's state (a demanded sign-in, a
// blocked desk) reported back through the port. The hub's network manager carries every tab's
// requests; each owner closes its own exchanges before it goes.
#include <QByteArray>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/errors.h"
#include "presence/rest_exchanges.h"
#include "presence/rest_transport.h"

namespace corvane {

struct ServiceRestPort {
    // The service's base URL.
    std::function<QString()> endpoint;
    // The Authorization header for these credentials; empty for none.
    std::function<QByteArray(ApiAuth)> authorization;
    // The service answered "SIGN_IN_REQUIRED".
    std::function<void()> signInRequired;
    // The service answered "DEVICE_BLOCKED"; the sentence to show.
    std::function<void(const QString&)> blocked;
};

class ServiceRest : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    static constexpr std::chrono::milliseconds kFirstByteLimit{12000};

    explicit ServiceRest(ServiceRestPort port, QObject* parent = nullptr);

    // Sends one request through `via` (the hub's, whose port gives the endpoint and credentials and
    // hears of the answers above) as an exchange of this owner. A first-byte limit under the usual
    // one bounds the whole exchange.
    QCoro::Task<Json> send(ServiceRest& via, QByteArray method, QString path, std::optional<Json> body,
                           ApiAuth auth, std::chrono::milliseconds firstByteLimit);
    // Sends one request without a body through `via`'s endpoint with the given Authorization
    // header instead of the port's credentials, bounded by `limit` as a whole; the answer as it
    // came, whatever its status, and none of the port's reactions to it.
    QCoro::Task<RestResponse> sendAuthorized(ServiceRest& via, QByteArray method, QString path,
                                             QByteArray authorization, std::chrono::milliseconds limit);
    // Every exchange still waiting fails at once; none begins afterwards.
    void closeAll() { exchanges_.closeAll(); }

private:
    ServiceRestPort port_;
    QNetworkAccessManager network_;
    RestExchanges exchanges_;
};

}  // namespace corvane
