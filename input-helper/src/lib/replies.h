#pragma once
// The two reply shapes, the one notice the application reads and the fixed error texts of the
// helper protocol.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ipc/json.h"

namespace corvane::input {

namespace error_code {
inline constexpr char kInvalidRequest[] = "INVALID_REQUEST";
inline constexpr char kUnsupported[] = "UNSUPPORTED";
inline constexpr char kDisplayUnavailable[] = "DISPLAY_UNAVAILABLE";
inline constexpr char kInputFailed[] = "INPUT_FAILED";
}  // namespace error_code

namespace error_message {
inline constexpr char kBoundedRequestId[] = "A bounded requestId is required";
inline constexpr char kMalformedRequest[] = "Malformed local input request";
inline constexpr char kInvalidDisplayId[] = "Invalid display id";
inline constexpr char kNativeInputUnavailable[] = "Native input is unavailable";
}  // namespace error_message

// A failed request as code and message; the reply adds the request id.
struct RequestError {
    std::string code;
    std::string message;
};

// requestId is the id as received, or none for JSON null.
Json build_error_reply(const std::optional<std::string>& requestId, std::string_view code,
                       std::string_view message);

Json build_success_reply(const std::string& requestId, Json result);

// {"notice": "hold", "ms": waitMs}: the input being injected waits on purpose. It answers no
// request, so an application that does not know it passes it by.
Json build_hold_notice(std::uint64_t waitMs);

}  // namespace corvane::input
