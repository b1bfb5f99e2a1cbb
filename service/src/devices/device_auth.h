#pragma once
// Checks a device credential ("Bearer <device token>" on REST, "token" in authenticate) against the
// stored hash, in constant time, and decides whether that desk may act: a blocked desk may not, and
// a desk that was signed out (or is bound to no account where accounts are required) must sign in.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "config/service_config.h"
#include "protocol/api_error.h"
#include "store/device_store.h"

namespace corvane::service {

enum class DeskRefusal { Unknown, Blocked, SignInRequired };

class DeviceAuth {
public:
    DeviceAuth(DeviceStore& devices, AccountsMode accounts) : devices_(devices), accounts_(accounts) {}

    // The device whose credential this is, whatever its state.
    std::optional<DeviceRecord> byCredential(std::string_view token);
    // The device when it may act now, else why not.
    std::variant<DeviceRecord, DeskRefusal> check(std::string_view token);
    // For REST: the desk named by the Authorization header; throws the refusal.
    DeviceRecord requireDesk(const std::string& authorization);
    bool mustSignIn(const DeviceRecord& device) const;

private:
    DeviceStore& devices_;
    AccountsMode accounts_;
};

ApiError refusalError(DeskRefusal refusal);

// The credential after "<scheme> " in an Authorization header (scheme compared without case).
std::optional<std::string> credentialFrom(const std::string& authorization, std::string_view scheme);

}  // namespace corvane::service
