#include "files/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace corvane::files {

struct Sha256::Context {
    EVP_MD_CTX* digest = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(digest); }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
    if (context_->digest == nullptr || EVP_DigestInit_ex(context_->digest, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
}

Sha256::~Sha256() = default;

void Sha256::add(const char* data, qsizetype size) {
    if (size > 0) {
        EVP_DigestUpdate(context_->digest, data, static_cast<size_t>(size));
    }
}

QString Sha256::hex() {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_->digest, out, &length);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(length)).toHex());
}

QString sha256Hex(const QByteArray& bytes) {
    Sha256 digest;
    digest.add(bytes);
    return digest.hex();
}

}  // namespace corvane::files
