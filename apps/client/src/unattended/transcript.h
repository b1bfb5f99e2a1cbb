#pragma once
// The signed sign-in transcript: eight lines that bind a proof to one session, one challenge and
// the DTLS certificates of this very peer connection, and the reading of those certificates'
// fingerprints from both descriptions and the connection's statistics.
#include <optional>
#include <utility>

#include <QString>

#include <nlohmann/json.hpp>

namespace corvane::unattended {

using FingerprintPair = std::pair<QString, QString>;  // (local, remote)

// "corvane-auth-v2", purpose, session, host device, controller device, nonce, host fingerprint,
// controller fingerprint, joined by "\n". Throws std::invalid_argument naming "purpose" for a
// purpose other than "unattended" or "enroll".
QString authTranscript(const QString& controllerDeviceId, const QString& controllerFingerprint,
                       const QString& hostDeviceId, const QString& hostFingerprint, const QString& nonce,
                       const QString& purpose, const QString& sessionId);

// The single sha-256 a=fingerprint value of a description, upper case; none without one, with
// another hash function or with two different values.
std::optional<QString> sdpFingerprint(const std::optional<QString>& sdp);

// The (local, remote) certificate fingerprints named by the transport reports; none when one does
// not resolve to a sha-256 certificate or two transports disagree.
std::optional<FingerprintPair> dtlsFingerprintsFromStats(const nlohmann::ordered_json& reports);

// The statistics' pair when each side agrees with its own description; none otherwise.
std::optional<FingerprintPair> transcriptFingerprints(const std::optional<QString>& localSdp,
                                                      const std::optional<QString>& remoteSdp,
                                                      const nlohmann::ordered_json& reports);

// Whether the signature (base64url of 64 bytes) is the key's (base64url of 32 bytes) Ed25519
// signature of the transcript's UTF-8 bytes.
bool verifyTranscript(const nlohmann::ordered_json& publicKey, const nlohmann::ordered_json& signature,
                      const QString& transcript);

}  // namespace corvane::unattended
