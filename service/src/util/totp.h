#pragma once
// Time-based one-time codes (30 s steps, six digits, HMAC-SHA1), the codes of authenticator apps.
#include <QtGlobal>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::service {

inline constexpr qint64 kTotpStepSeconds = 30;

std::string totpCode(std::string_view secret, qint64 step);

// The step whose code equals code, searched one step either side of now for clock drift; only steps
// after lastUsedStep count, so an observed code cannot be replayed.
std::optional<qint64> matchTotp(std::string_view secret, std::string_view code, qint64 nowSeconds,
                                qint64 lastUsedStep);

// RFC 4648 base32 without padding: how authenticator apps take a secret.
std::string base32(std::string_view bytes);

}  // namespace corvane::service
