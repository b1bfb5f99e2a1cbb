#pragma once
// DTLS identity checks. webrtcbin does not compare the certificate its peer presents with the
// fingerprint the peer signalled, so a party that can rewrite the signalled description could sit
// in the middle unnoticed; the connection compares them itself once DTLS is up.
#include <optional>

#include <QByteArray>
#include <QString>

namespace corvane::rtc {

// The fingerprint of a PEM certificate in the form a=fingerprint uses ("sha-256 AB:CD:…"), for the
// hash functions descriptions name (sha-1, sha-224, sha-256, sha-384, sha-512); none when the
// certificate or the algorithm cannot be read.
std::optional<QString> certificateFingerprint(const QByteArray& pem, const QString& algorithm = "sha-256");

// Why the certificate the peer presented does not belong to the description it signalled; none
// when every fingerprint in the description matches it.
std::optional<QString> remoteCertificateProblem(const QByteArray& pem, const QString& remoteSdp);

}  // namespace corvane::rtc
