// The service's sign-in configuration as far as the connection needs it.
#include "corvane/json/strict.h"
#include "service/desk_client.h"
#include "service/endpoints.h"
#include "service/retryable.h"

namespace corvane {

QCoro::Task<> DeskClient::loadAuthConfig() {
    const QString endpoint = endpointKey(identity_.endpoint);
    QPointer<DeskClient> guard(this);
    try {
        co_await api("GET", QStringLiteral("/v1/auth/config"), std::nullopt, ApiAuth::None);
    } catch (const ApiError&) {
        if (retryableConnectError(std::current_exception())) {
            throw;
        }
        // Any other refusal means the service has no sign-in configuration.
    }
    if (!guard || endpointKey(identity_.endpoint) != endpoint) {
        co_return;
    }
    emit changed();
}

}  // namespace corvane
