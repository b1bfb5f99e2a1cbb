#pragma once
// A refusal the service answers with: an HTTP status and the error envelope
// {"error": {"code", "message", "cause"?, ...details}, ...topLevel} plus an optional retry-after.
// Handlers throw it; the front end turns it into the answer, or the signalling hub into an "error"
// message. Codes are upper snake case and are what desks branch on; messages are for people.
#include <optional>
#include <stdexcept>
#include <string>

#include "corvane/json/strict.h"

namespace corvane::service {

using Json = corvane::json::Json;

class ApiError : public std::runtime_error {
public:
    ApiError(int status, std::string code, std::string message);

    ApiError& cause(std::string cause);
    ApiError& retryAfter(int seconds);
    // A member inside "error" (challengeId, attemptsLeft, field).
    ApiError& detail(const std::string& key, Json value);
    // A member beside "error" (the top-level attemptsLeft).
    ApiError& topLevel(const std::string& key, Json value);

    int status() const { return status_; }
    const std::string& code() const { return code_; }
    const std::string& message() const { return message_; }
    const std::string& causeText() const { return cause_; }
    std::optional<int> retryAfterSeconds() const { return retryAfter_; }
    // {"code", "message", "cause"?, ...details}
    Json errorObject() const;
    // The whole answer body.
    Json body() const;

private:
    int status_;
    std::string code_;
    std::string message_;
    std::string cause_;
    std::optional<int> retryAfter_;
    Json details_ = Json::object();
    Json topLevel_ = Json::object();
};

// The codes desks tell apart, and the service's own.
namespace code {
inline constexpr const char* kInvalidRequest = "INVALID_REQUEST";
inline constexpr const char* kNotFound = "NOT_FOUND";
inline constexpr const char* kMethodNotAllowed = "METHOD_NOT_ALLOWED";
inline constexpr const char* kPayloadTooLarge = "PAYLOAD_TOO_LARGE";
inline constexpr const char* kInternal = "INTERNAL";
inline constexpr const char* kSignInRequired = "SIGN_IN_REQUIRED";
inline constexpr const char* kDeviceBlocked = "DEVICE_BLOCKED";
inline constexpr const char* kDeviceUnknown = "DEVICE_UNKNOWN";
inline constexpr const char* kDeviceOtherAccount = "DEVICE_OTHER_ACCOUNT";
inline constexpr const char* kInvalidEmail = "INVALID_EMAIL";
inline constexpr const char* kOtpInvalid = "OTP_INVALID";
inline constexpr const char* kOtpExpired = "OTP_EXPIRED";
inline constexpr const char* kMailUnavailable = "MAIL_UNAVAILABLE";
inline constexpr const char* kRateLimited = "RATE_LIMITED";
inline constexpr const char* kServiceRestarting = "SERVICE_RESTARTING";
inline constexpr const char* kTwoStepRequired = "TWO_STEP_REQUIRED";
inline constexpr const char* kTwoStepExpired = "TWO_STEP_EXPIRED";
inline constexpr const char* kTwoStepInvalid = "TWO_STEP_INVALID";
inline constexpr const char* kTargetUnavailable = "TARGET_UNAVAILABLE";
inline constexpr const char* kCapabilityUnavailable = "CAPABILITY_UNAVAILABLE";
inline constexpr const char* kAlreadySaved = "ALREADY_SAVED";
inline constexpr const char* kLimitReached = "LIMIT_REACHED";
inline constexpr const char* kPeerAway = "PEER_AWAY";
inline constexpr const char* kSessionState = "SESSION_STATE";
inline constexpr const char* kSessionNotFound = "SESSION_NOT_FOUND";
inline constexpr const char* kSignalRole = "SIGNAL_ROLE";
inline constexpr const char* kHostRequired = "HOST_REQUIRED";
}  // namespace code

// 400 INVALID_REQUEST naming the member that failed its check.
ApiError invalidField(const std::string& field);

}  // namespace corvane::service
