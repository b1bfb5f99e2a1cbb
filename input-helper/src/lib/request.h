#pragma once
// The eight request types of the helper protocol, with their members after decoding.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "lib/input_event.h"

namespace corvane::input {

inline constexpr std::uint64_t kDefaultConsentTimeoutMs = 120000;

namespace request {

struct Capabilities {};
struct Grant {
    std::string sessionId;
    std::uint64_t permissionEpoch = 0;
    bool allowControl = false;
    std::optional<std::string> displayId;
};
struct Input {
    std::string sessionId;
    std::uint64_t permissionEpoch = 0;
    std::uint64_t seq = 0;
    InputEvent event;
};
struct Heartbeat {
    std::string sessionId;
    std::uint64_t permissionEpoch = 0;
};
struct Revoke {
    std::string sessionId;
    std::uint64_t permissionEpoch = 0;
};
struct Consent {
    std::optional<std::string> restoreToken;
    std::uint64_t timeoutMs = kDefaultConsentTimeoutMs;
};
struct HostWindow {
    bool pointerInside = false;
    bool focused = false;
};
struct Stop {};

}  // namespace request

using Request = std::variant<request::Capabilities, request::Grant, request::Input, request::Heartbeat,
                             request::Revoke, request::Consent, request::HostWindow, request::Stop>;

}  // namespace corvane::input
