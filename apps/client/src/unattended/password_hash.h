#pragma once
// The unattended password as it is stored: an Argon2id hash (RFC 9106, version 0x13) with its
// parameters, salt and a random id that names it as a grant ("password:<id>"). Hashing runs on a
// worker thread, never on the event loop.
#include <memory>

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

namespace corvane::unattended {

struct Argon2Params {
    int m = 65536;  // memory in KiB
    int t = 3;      // passes
    int p = 1;      // lanes
    bool operator==(const Argon2Params&) const = default;
};

// The bounds of a stored hash's parameters.
inline constexpr int kMaxArgon2Memory = 1048576;
inline constexpr int kMaxArgon2Passes = 16;
inline constexpr int kMaxArgon2Lanes = 8;
inline constexpr int kMaxPasswordUnits = 1024;

// At least 10 Unicode code points and at most 1024 UTF-16 code units.
bool validPassword(const QString& password);

// The 32-byte Argon2id digest of the password's UTF-8 bytes, computed on a worker thread.
QCoro::Task<QByteArray> argon2idDigest(QString password, QByteArray salt, Argon2Params params);
// The same, on the calling thread (for the worker and the benchmark).
QByteArray argon2idDigestNow(const QString& password, const QByteArray& salt, const Argon2Params& params);

struct PasswordHash {
    Argon2Params params;
    QByteArray salt;
    QByteArray hash;  // 32 bytes
    QString id;       // base64url of 12 random bytes

    // Throws std::invalid_argument "Use at least 10 characters for the password" for a password
    // that validPassword refuses; nothing is hashed then.
    static QCoro::Task<std::shared_ptr<const PasswordHash>> create(QString password);
    // False at once (no hash) for an empty password or one over 1024 UTF-16 code units.
    QCoro::Task<bool> verify(QString password) const;

    nlohmann::ordered_json toJson() const;
    // Throws FormatError "Unsupported password hash" for any record outside the stored bounds.
    static PasswordHash fromJson(const nlohmann::ordered_json& json);
};

}  // namespace corvane::unattended
