#pragma once
// How a controller's own session or request ended, as far as remembering refusals is concerned.
#include <QString>
#include <chrono>
#include <optional>

namespace corvane {

enum class OwnRefusal { None, Request, SignIn };

// `authenticated`: the unattended sign-in had completed. `ender`: the role that ended the session.
// `waited`: time from request to end while the request was never accepted. `unattended`: the
// request was for unattended access. `afterAccept`: time from acceptance to end, once accepted.
OwnRefusal refusalOf(bool authenticated, const std::optional<QString>& ender,
                     std::optional<std::chrono::microseconds> waited, const QString& reason, bool unattended,
                     std::optional<std::chrono::microseconds> afterAccept = std::nullopt);

}  // namespace corvane
