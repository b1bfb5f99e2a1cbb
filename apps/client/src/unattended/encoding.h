#pragma once
// The small encoders and random values of unattended access: base64url without padding (keys,
// signatures, salts, hashes, seeds, nonces), base32 (authenticator secrets), key fingerprints and
// constant-time comparison of secrets.
#include <optional>

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

namespace corvane::unattended {

// Base64url (RFC 4648, section 5) with every "=" removed.
QString base64UrlNoPad(const QByteArray& bytes);

// The bytes of a base64url text of 1 to 4096 characters with at most two "=" of padding; none for
// any other value, for standard-alphabet "+" and "/", blanks, a length that cannot be padded, or
// (when given) another decoded length. Never throws.
std::optional<QByteArray> decodeBase64Url(const nlohmann::ordered_json& value,
                                          std::optional<int> length = std::nullopt);
std::optional<QByteArray> decodeBase64Url(const QString& text, std::optional<int> length = std::nullopt);

// n bytes from the secure random source; throws when the source fails.
QByteArray randomBytes(int n);

// 32 random bytes in base64url without padding (43 characters).
QString newNonce();

// RFC 4648 base32 without padding.
QString base32Encode(const QByteArray& bytes);
// Blanks and "=" anywhere are ignored, letters in either case; 1 to 1024 significant characters of
// the alphabet, else none. Leftover bits at the end are dropped.
std::optional<QByteArray> base32Decode(const QString& text);
std::optional<QByteArray> base32Decode(const nlohmann::ordered_json& value);

// The first 16 bytes of the key's SHA-256 digest as 8 groups of 4 upper-case hexadecimal digits
// joined by "-" (39 characters). Host and controller show the same text for the same key.
QString keyFingerprint(const QByteArray& publicKey);

// Equal length and equal bytes, compared in constant time for equal lengths.
bool constantTimeEqual(const QByteArray& a, const QByteArray& b);

}  // namespace corvane::unattended
