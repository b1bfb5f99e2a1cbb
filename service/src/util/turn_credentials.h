#pragma once
// Short-lived TURN credentials in the usual shared-secret scheme: the TURN server recomputes the
// password from the username and the secret, and refuses the username once its expiry has passed.
#include <QtGlobal>
#include <string>
#include <string_view>

namespace corvane::service {

struct TurnCredential {
    std::string username;  // "<expiry in Unix seconds>:<subject>"
    std::string password;  // base64(HMAC-SHA1(secret, username))
};

TurnCredential turnCredential(std::string_view secret, std::string_view subject, qint64 expiresAtSeconds);

}  // namespace corvane::service
