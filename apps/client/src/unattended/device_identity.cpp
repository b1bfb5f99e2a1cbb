#include "unattended/device_identity.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "platform/secure_store.h"
#include "unattended/encoding.h"

namespace corvane::unattended {

namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Context = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

const unsigned char* bytesOf(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

Key privateKey(const QByteArray& seed) {
    Key key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, bytesOf(seed),
                                         static_cast<size_t>(seed.size())));
    if (!key) {
        throw std::runtime_error("Ed25519 key derivation failed");
    }
    return key;
}

}  // namespace

DeviceIdentity DeviceIdentity::fromSeed(const QByteArray& seed) {
    if (seed.size() != 32) {
        throw std::invalid_argument("Ed25519 seed must be 32 bytes");
    }
    const Key key = privateKey(seed);
    QByteArray publicKey(32, '\0');
    size_t length = 32;
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(publicKey.data()), &length) !=
            1 ||
        length != 32) {
        throw std::runtime_error("Ed25519 key derivation failed");
    }
    DeviceIdentity identity;
    identity.seed_ = seed;
    identity.publicKey_ = publicKey;
    return identity;
}

DeviceIdentity DeviceIdentity::generate() {
    return fromSeed(randomBytes(32));
}

QCoro::Task<DeviceIdentity> DeviceIdentity::loadOrCreate(platform::SecureStore& store) {
    const std::optional<QString> stored = co_await store.read(kIdentitySeedKey);
    if (stored) {
        if (const auto seed = decodeBase64Url(*stored, 32)) {
            co_return fromSeed(*seed);
        }
    }
    DeviceIdentity identity = generate();
    co_await store.write(kIdentitySeedKey, base64UrlNoPad(identity.seed_));
    co_return identity;
}

QString DeviceIdentity::publicKeyBase64() const {
    return base64UrlNoPad(publicKey_);
}

QString DeviceIdentity::fingerprint() const {
    return keyFingerprint(publicKey_);
}

QByteArray DeviceIdentity::signBytes(const QByteArray& message) const {
    const Key key = privateKey(seed_);
    Context context(EVP_MD_CTX_new());
    QByteArray signature(64, '\0');
    size_t length = 64;
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       bytesOf(message), static_cast<size_t>(message.size())) != 1 ||
        length != 64) {
        throw std::runtime_error("Ed25519 signing failed");
    }
    return signature;
}

QString DeviceIdentity::sign(const QString& text) const {
    return base64UrlNoPad(signBytes(text.toUtf8()));
}

bool verifyEd25519(const QByteArray& publicKey, const QByteArray& signature, const QByteArray& message) {
    if (publicKey.size() != 32 || signature.size() != 64) {
        return false;
    }
    const Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytesOf(publicKey), 32));
    Context context(EVP_MD_CTX_new());
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return false;
    }
    return EVP_DigestVerify(context.get(), bytesOf(signature), 64, bytesOf(message),
                            static_cast<size_t>(message.size())) == 1;
}

}  // namespace corvane::unattended
