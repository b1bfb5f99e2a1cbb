#include "unattended/encoding.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <QStringList>

#include <stdexcept>

namespace corvane::unattended {

namespace {

const char kBase32Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

bool base64UrlCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_';
}

}  // namespace

QString base64UrlNoPad(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<QByteArray> decodeBase64Url(const QString& text, std::optional<int> length) {
    if (text.isEmpty() || text.size() > 4096) {
        return std::nullopt;
    }
    qsizetype core = 0;
    while (core < text.size() && base64UrlCharacter(text[core])) {
        ++core;
    }
    const qsizetype padding = text.size() - core;
    if (core == 0 || padding > 2) {
        return std::nullopt;
    }
    for (qsizetype i = core; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('=')) {
            return std::nullopt;
        }
    }
    // Completing the padding must give a multiple of four without more "=" than base64 allows.
    const qsizetype needed = (4 - core % 4) % 4;
    if (core % 4 == 1 || padding > needed) {
        return std::nullopt;
    }
    const QByteArray padded = text.left(core).toLatin1() + QByteArray(needed, '=');
    auto decoded = QByteArray::fromBase64Encoding(
        padded, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    if (length && decoded.decoded.size() != *length) {
        return std::nullopt;
    }
    return decoded.decoded;
}

std::optional<QByteArray> decodeBase64Url(const nlohmann::ordered_json& value, std::optional<int> length) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    return decodeBase64Url(QString::fromStdString(value.get<std::string>()), length);
}

QByteArray randomBytes(int n) {
    QByteArray bytes(n, '\0');
    if (n > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), n) != 1) {
        throw std::runtime_error("The secure random source failed");
    }
    return bytes;
}

QString newNonce() {
    return base64UrlNoPad(randomBytes(32));
}

QString base32Encode(const QByteArray& bytes) {
    QString out;
    out.reserve((bytes.size() * 8 + 4) / 5);
    unsigned buffer = 0;
    int bits = 0;
    for (const char byte : bytes) {
        buffer = (buffer << 8) | static_cast<unsigned char>(byte);
        bits += 8;
        while (bits >= 5) {
            out += QLatin1Char(kBase32Alphabet[(buffer >> (bits - 5)) & 0x1f]);
            bits -= 5;
        }
    }
    if (bits > 0) {
        out += QLatin1Char(kBase32Alphabet[(buffer << (5 - bits)) & 0x1f]);
    }
    return out;
}

std::optional<QByteArray> base32Decode(const QString& text) {
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace() && c != QLatin1Char('=')) {
            cleaned += c;
        }
    }
    cleaned = cleaned.toUpper();
    if (cleaned.isEmpty() || cleaned.size() > 1024) {
        return std::nullopt;
    }
    QByteArray out;
    unsigned buffer = 0;
    int bits = 0;
    for (const QChar c : cleaned) {
        const char16_t u = c.unicode();
        int value = -1;
        if (u >= 'A' && u <= 'Z') {
            value = u - 'A';
        } else if (u >= '2' && u <= '7') {
            value = u - '2' + 26;
        }
        if (value < 0) {
            return std::nullopt;
        }
        buffer = (buffer << 5) | static_cast<unsigned>(value);
        bits += 5;
        if (bits >= 8) {
            out += static_cast<char>((buffer >> (bits - 8)) & 0xff);
            bits -= 8;
        }
    }
    return out;
}

std::optional<QByteArray> base32Decode(const nlohmann::ordered_json& value) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    return base32Decode(QString::fromStdString(value.get<std::string>()));
}

QString keyFingerprint(const QByteArray& publicKey) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(publicKey.constData()),
           static_cast<size_t>(publicKey.size()), digest);
    const QString hex =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), 16).toHex()).toUpper();
    QStringList groups;
    for (int i = 0; i < 8; ++i) {
        groups << hex.mid(i * 4, 4);
    }
    return groups.join(QLatin1Char('-'));
}

bool constantTimeEqual(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) {
        return false;
    }
    return CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

}  // namespace corvane::unattended
