#pragma once
// This desk's Ed25519 identity: a 32-byte seed kept only in the secure store, the key pair derived
// from it, and the signatures it makes. Only the public key and signatures leave this desk.
#include <memory>

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace corvane::platform {
class SecureStore;
}

namespace corvane::unattended {

inline const QString kIdentitySeedKey = QStringLiteral("corvane.identity.ed25519.v1");

class DeviceIdentity {
public:
    // Throws std::invalid_argument "Ed25519 seed must be 32 bytes" for any other length.
    static DeviceIdentity fromSeed(const QByteArray& seed);
    // From 32 fresh random bytes; not stored.
    static DeviceIdentity generate();
    // The stored identity, or a new one stored in place of a missing or undecodable seed. A failure
    // of the store reaches the caller.
    static QCoro::Task<DeviceIdentity> loadOrCreate(platform::SecureStore& store);

    const QByteArray& seed() const { return seed_; }
    const QByteArray& publicKey() const { return publicKey_; }
    QString publicKeyBase64() const;
    QString fingerprint() const;

    // 64 signature bytes.
    QByteArray signBytes(const QByteArray& message) const;
    // base64url of the signature of the text's UTF-8 bytes (86 characters).
    QString sign(const QString& text) const;

private:
    QByteArray seed_;
    QByteArray publicKey_;
};

// Whether the signature is a valid Ed25519 signature of the message under the 32-byte key; any
// failure is false.
bool verifyEd25519(const QByteArray& publicKey, const QByteArray& signature, const QByteArray& message);

}  // namespace corvane::unattended
