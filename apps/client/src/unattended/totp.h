#pragma once
// The time-based second factor: RFC 6238 codes (HMAC-SHA1, 30-second steps from the Unix epoch,
// six digits) with the RFC 4226 truncation, the matching of a typed code with one step of slack
// either side, and the stored configuration.
#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

namespace corvane::unattended {

namespace Totp {

// 20 random bytes.
QByteArray newSecret();
std::int64_t stepAt(const QDateTime& time);
// Six decimal digits.
QString code(const QByteArray& secret, std::int64_t step);
// The step (previous, current or next, in that order; all three always computed and compared in
// constant time) whose code the value is and that lies after `after`; none otherwise. The value
// must be a text of exactly six ASCII digits.
std::optional<std::int64_t> matchStep(const QByteArray& secret, const nlohmann::ordered_json& value,
                                      const QDateTime& now, std::optional<std::int64_t> after = std::nullopt);
// Groups of four characters joined by one space.
QString grouped(const QString& text);
// The otpauth:// provisioning URI for an authenticator app.
QString uri(const QString& secret, const QString& label);

}  // namespace Totp

struct TotpConfig {
    QString secret;  // base32, as set up
    QDateTime createdAt;
    std::optional<std::int64_t> lastStep;  // codes of this step or earlier are refused

    std::optional<QByteArray> secretBytes() const;
    nlohmann::ordered_json toJson() const;
    // Throws FormatError "Invalid authenticator secret" for a secret that is not base32 of at least
    // 10 bytes, and FormatError for a wrongly typed member.
    static TotpConfig fromJson(const nlohmann::ordered_json& json);
};

}  // namespace corvane::unattended
