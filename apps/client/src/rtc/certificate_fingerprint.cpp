#include "rtc/certificate_fingerprint.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

#include "rtc/sdp_transport.h"

namespace corvane::rtc {

namespace {

const EVP_MD* digestNamed(const QString& algorithm) {
    const QString name = algorithm.toLower();
    if (name == QLatin1String("sha-1")) {
        return EVP_sha1();
    }
    if (name == QLatin1String("sha-224")) {
        return EVP_sha224();
    }
    if (name == QLatin1String("sha-256")) {
        return EVP_sha256();
    }
    if (name == QLatin1String("sha-384")) {
        return EVP_sha384();
    }
    if (name == QLatin1String("sha-512")) {
        return EVP_sha512();
    }
    return nullptr;
}

}  // namespace

std::optional<QString> certificateFingerprint(const QByteArray& pem, const QString& algorithm) {
    const EVP_MD* digest = digestNamed(algorithm);
    if (digest == nullptr || pem.isEmpty()) {
        return std::nullopt;
    }
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())), &BIO_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(
        bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr, &X509_free);
    if (!certificate) {
        return std::nullopt;
    }
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (X509_digest(certificate.get(), digest, hash, &length) != 1) {
        return std::nullopt;
    }
    const QByteArray hex =
        QByteArray(reinterpret_cast<const char*>(hash), static_cast<qsizetype>(length)).toHex(':').toUpper();
    return algorithm.toLower() + u' ' + QString::fromLatin1(hex);
}

std::optional<QString> remoteCertificateProblem(const QByteArray& pem, const QString& remoteSdp) {
    const TransportSummary transport = transportOf(remoteSdp);
    if (transport.error) {
        return QStringLiteral("the partner's description could not be read (%1)").arg(*transport.error);
    }
    bool named = false;
    for (const TransportSection& section : transport.sections) {
        if (!section.fingerprint) {
            continue;
        }
        named = true;
        const QString algorithm = section.fingerprint->section(u' ', 0, 0);
        const auto presented = certificateFingerprint(pem, algorithm);
        if (!presented) {
            return QStringLiteral("the partner's certificate could not be checked against %1").arg(algorithm);
        }
        if (*presented != *section.fingerprint) {
            return QStringLiteral("the partner's certificate does not match the fingerprint it announced");
        }
    }
    if (!named) {
        return QStringLiteral("the partner's description names no certificate fingerprint");
    }
    return std::nullopt;
}

}  // namespace corvane::rtc
