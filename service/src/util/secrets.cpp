#include "util/secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <QByteArray>
#include <QUuid>
#include <stdexcept>

namespace corvane::service {

namespace {
constexpr std::size_t kCredentialSecretBytes = 32;
constexpr std::size_t kMaxCredentialLength = 256;
}  // namespace

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("the system random source failed");
    }
    return bytes;
}

std::string base64Url(std::string_view bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

std::string base64(std::string_view bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64().toStdString();
}

std::string sha256(std::string_view bytes) {
    std::string digest(SHA256_DIGEST_LENGTH, '\0');
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
           reinterpret_cast<unsigned char*>(digest.data()));
    return digest;
}

bool equalInConstantTime(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

std::string randomDigits(std::size_t count) {
    std::string digits;
    digits.reserve(count);
    while (digits.size() < count) {
        for (unsigned char byte : randomBytes(count)) {
            if (byte < 250 && digits.size() < count) {  // 250 = 25 * 10 keeps every digit equally likely
                digits.push_back(static_cast<char>('0' + byte % 10));
            }
        }
    }
    return digits;
}

std::string newDeskId() {
    std::string id = randomDigits(9);
    while (id.front() == '0') {
        id.front() = randomDigits(1).front();
    }
    return id;
}

IssuedCredential issueCredential(std::string_view ownerId) {
    std::string text = std::string(ownerId) + "." + base64Url(randomBytes(kCredentialSecretBytes));
    std::string hash = sha256(text);
    return {std::move(text), std::move(hash)};
}

std::optional<std::string> credentialOwner(std::string_view credential) {
    if (credential.empty() || credential.size() > kMaxCredentialLength) {
        return std::nullopt;
    }
    auto dot = credential.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == credential.size()) {
        return std::nullopt;
    }
    return std::string(credential.substr(0, dot));
}

}  // namespace corvane::service
