#include "unattended/totp.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <stdexcept>

#include "core/errors.h"
#include "unattended/encoding.h"
#include "unattended/iso_time.h"

namespace corvane::unattended {

namespace Totp {

QByteArray newSecret() {
    return randomBytes(20);
}

std::int64_t stepAt(const QDateTime& time) {
    const std::int64_t seconds = time.toSecsSinceEpoch();
    return seconds >= 0 ? seconds / 30 : -((-seconds + 29) / 30);
}

QString code(const QByteArray& secret, std::int64_t step) {
    std::array<unsigned char, 8> message{};
    auto counter = static_cast<std::uint64_t>(step);
    for (int i = 7; i >= 0; --i) {
        message[static_cast<size_t>(i)] = static_cast<unsigned char>(counter & 0xff);
        counter >>= 8;
    }
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    if (HMAC(EVP_sha1(), secret.constData(), static_cast<int>(secret.size()), message.data(), message.size(),
             mac, &macLength) == nullptr ||
        macLength != 20) {
        throw std::runtime_error("HMAC-SHA1 failed");
    }
    const int offset = mac[19] & 0x0f;
    const std::uint32_t value = (static_cast<std::uint32_t>(mac[offset] & 0x7f) << 24) |
                                (static_cast<std::uint32_t>(mac[offset + 1]) << 16) |
                                (static_cast<std::uint32_t>(mac[offset + 2]) << 8) | mac[offset + 3];
    return QStringLiteral("%1").arg(value % 1000000, 6, 10, QLatin1Char('0'));
}

std::optional<std::int64_t> matchStep(const QByteArray& secret, const nlohmann::ordered_json& value,
                                      const QDateTime& now, std::optional<std::int64_t> after) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    const std::string& typed = value.get_ref<const std::string&>();
    if (typed.size() != 6) {
        return std::nullopt;
    }
    for (const char c : typed) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    const QByteArray typedBytes = QByteArray::fromStdString(typed);
    const std::int64_t current = stepAt(now);
    std::optional<std::int64_t> matched;
    for (const std::int64_t step : {current - 1, current, current + 1}) {
        const bool equal = constantTimeEqual(code(secret, step).toUtf8(), typedBytes);
        if (equal && !matched && (!after || step > *after)) {
            matched = step;
        }
    }
    return matched;
}

QString grouped(const QString& text) {
    QStringList groups;
    for (qsizetype i = 0; i < text.size(); i += 4) {
        groups << text.mid(i, 4);
    }
    return groups.join(QLatin1Char(' '));
}

QString uri(const QString& secret, const QString& label) {
    const QString name = QStringLiteral("Corvane:") + (label.isEmpty() ? QStringLiteral("desk") : label);
    // As a URI component: everything but letters, digits and - _ . ! ~ * ' ( ) is escaped.
    const QByteArray encoded = name.toUtf8().toPercentEncoding(QByteArrayLiteral("!~*'()"));
    return QStringLiteral("otpauth://totp/") + QString::fromLatin1(encoded) + QStringLiteral("?secret=") +
           secret + QStringLiteral("&issuer=Corvane&algorithm=SHA1&digits=6&period=30");
}

}  // namespace Totp

std::optional<QByteArray> TotpConfig::secretBytes() const {
    return base32Decode(secret);
}

nlohmann::ordered_json TotpConfig::toJson() const {
    nlohmann::ordered_json json;
    json["secret"] = secret.toStdString();
    json["createdAt"] = isoUtc(createdAt);
    json["lastStep"] = lastStep ? nlohmann::ordered_json(*lastStep) : nlohmann::ordered_json();
    return json;
}

TotpConfig TotpConfig::fromJson(const nlohmann::ordered_json& json) {
    if (!json.is_object()) {
        throw FormatError(QStringLiteral("Invalid authenticator secret"));
    }
    const auto secret = json.find("secret");
    const std::optional<QByteArray> bytes = secret == json.end() ? std::nullopt : base32Decode(*secret);
    if (!bytes || bytes->size() < 10) {
        throw FormatError(QStringLiteral("Invalid authenticator secret"));
    }
    const auto created = json.find("createdAt");
    const std::optional<QDateTime> createdAt = created == json.end() ? std::nullopt : readIso(*created);
    if (!createdAt) {
        throw FormatError(QStringLiteral("Invalid authenticator set-up time"));
    }
    TotpConfig config;
    config.secret = QString::fromStdString(secret->get<std::string>());
    config.createdAt = *createdAt;
    const auto last = json.find("lastStep");
    if (last != json.end() && last->is_number_integer()) {
        config.lastStep = last->get<std::int64_t>();
    }
    return config;
}

}  // namespace corvane::unattended
