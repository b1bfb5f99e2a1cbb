#include "util/turn_credentials.h"

#include "util/hmac.h"
#include "util/secrets.h"

namespace corvane::service {

TurnCredential turnCredential(std::string_view secret, std::string_view subject, qint64 expiresAtSeconds) {
    std::string username = std::to_string(expiresAtSeconds) + ":" + std::string(subject);
    std::string password = base64(hmacSha1(secret, username));
    return {std::move(username), std::move(password)};
}

}  // namespace corvane::service
