#include "wire/refusal.h"

#include "wire/end_reason_table.h"

namespace corvane {

namespace {

using namespace std::chrono_literals;

// Giving up on a request this long unanswered counts as being refused.
constexpr std::chrono::microseconds refusedRequestWait = 10s;
// Leaving an unattended session this soon without signing in counts as a refused sign-in.
constexpr std::chrono::microseconds refusedSignInWindow = 35s;

bool isSignInRefusal(const QString& reason) {
    return reason == QLatin1String("authentication_failed") ||
           reason == QLatin1String("authentication_cancelled");
}

bool isRequestRefusal(const QString& reason) {
    return reason == QLatin1String("host_rejected") || reason == QLatin1String("request_timeout");
}

}  // namespace

OwnRefusal refusalOf(bool authenticated, const std::optional<QString>& ender,
                     std::optional<std::chrono::microseconds> waited, const QString& reason, bool unattended,
                     std::optional<std::chrono::microseconds> afterAccept) {
    const QString code = reason.trimmed();
    if (isSignInRefusal(code)) {
        return OwnRefusal::SignIn;
    }
    if (isRequestRefusal(code)) {
        return OwnRefusal::Request;
    }
    if (ender != wire::controllerRole) {
        return OwnRefusal::None;
    }
    if (!unattended || authenticated) {
        return waited && *waited >= refusedRequestWait ? OwnRefusal::Request : OwnRefusal::None;
    }
    return !afterAccept || *afterAccept < refusedSignInWindow ? OwnRefusal::SignIn : OwnRefusal::None;
}

}  // namespace corvane
