#pragma once
// POST /v1/devices/register: a desk gets its device id, token and nine-digit desk ID, and later
// re-registers with them to update its name, capabilities and unattended offer. Re-registration keeps
// the identity and, unless told to rotate tokens, the token (a desk that failed to store a rotated
// token would lose its desk ID). With the account credential the desk becomes one of the account's
// devices. New desks are limited per address (429 RATE_LIMITED with a retry-after), so one
// machine cannot mint desks by the hundred.
#include <optional>
#include <string>

#include "accounts/account_auth.h"
#include "config/service_config.h"
#include "protocol/api_error.h"
#include "store/device_store.h"
#include "util/clock.h"
#include "util/window_limiter.h"

namespace corvane::service {

struct Registered {
    std::string deviceId;
    std::string token;
    std::string publicId;

    Json toJson() const { return {{"deviceId", deviceId}, {"token", token}, {"publicId", publicId}}; }
};

class Registration {
public:
    Registration(DeviceStore& devices, const Clock& clock, const ServiceConfig& config)
        : devices_(devices),
          clock_(clock),
          accounts_(config.accounts),
          rotateTokens_(config.rotateTokens),
          newDesksPerAddress_(config.limits.registrationsPerAddress, config.limits.registrationWindowMs) {}

    // remoteAddress is where the request came from.
    Registered registerDesk(const Json& body, const std::optional<SignedInAccount>& account,
                            const std::string& remoteAddress);
    void forgetIdle(qint64 nowMs) { newDesksPerAddress_.forgetIdle(nowMs); }

private:
    Registered createDesk(const DeviceRecord& details, const std::optional<SignedInAccount>& account);
    Registered updateDesk(const std::string& deviceId, const std::string& token, const DeviceRecord& details,
                          const std::optional<SignedInAccount>& account);

    DeviceStore& devices_;
    const Clock& clock_;
    AccountsMode accounts_;
    bool rotateTokens_;
    WindowLimiter newDesksPerAddress_;
};

}  // namespace corvane::service
