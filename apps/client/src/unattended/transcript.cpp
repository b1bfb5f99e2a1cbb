#include "unattended/transcript.h"

#include <QHash>
#include <QRegularExpression>

#include <stdexcept>

#include "unattended/device_identity.h"
#include "unattended/encoding.h"

namespace corvane::unattended {

QString authTranscript(const QString& controllerDeviceId, const QString& controllerFingerprint,
                       const QString& hostDeviceId, const QString& hostFingerprint, const QString& nonce,
                       const QString& purpose, const QString& sessionId) {
    if (purpose != QLatin1String("unattended") && purpose != QLatin1String("enroll")) {
        throw std::invalid_argument("purpose: must be \"unattended\" or \"enroll\"");
    }
    return QStringList{QStringLiteral("corvane-auth-v2"),
                       purpose,
                       sessionId,
                       hostDeviceId,
                       controllerDeviceId,
                       nonce,
                       hostFingerprint,
                       controllerFingerprint}
        .join(QLatin1Char('\n'));
}

std::optional<QString> sdpFingerprint(const std::optional<QString>& sdp) {
    if (!sdp) {
        return std::nullopt;
    }
    static const QRegularExpression line(
        QStringLiteral("^a=fingerprint:sha-256 +([0-9A-Fa-f]{2}(?::[0-9A-Fa-f]{2}){31})$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    std::optional<QString> found;
    for (const QString& raw : sdp->split(breaks)) {
        const QString trimmed = raw.trimmed();
        if (!trimmed.toLower().startsWith(QLatin1String("a=fingerprint:"))) {
            continue;
        }
        const QRegularExpressionMatch match = line.match(trimmed);
        if (!match.hasMatch()) {
            return std::nullopt;
        }
        const QString value = match.captured(1).toUpper();
        if (found && *found != value) {
            return std::nullopt;
        }
        found = value;
    }
    return found;
}

std::optional<FingerprintPair> dtlsFingerprintsFromStats(const nlohmann::ordered_json& reports) {
    if (!reports.is_array()) {
        return std::nullopt;
    }
    static const QRegularExpression shape(QStringLiteral("^[0-9A-F]{2}(?::[0-9A-F]{2}){31}$"));
    QHash<QString, const nlohmann::ordered_json*> certificates;
    for (const auto& report : reports) {
        if (report.is_object() && report.value("type", nlohmann::ordered_json()) == "certificate") {
            const auto id = report.find("id");
            if (id != report.end() && id->is_string()) {
                certificates.insert(QString::fromStdString(id->get<std::string>()), &report);
            }
        }
    }
    const auto resolve = [&](const nlohmann::ordered_json& id) -> std::optional<QString> {
        if (!id.is_string()) {
            return std::nullopt;
        }
        const auto* certificate = certificates.value(QString::fromStdString(id.get<std::string>()));
        if (certificate == nullptr) {
            return std::nullopt;
        }
        const auto algorithm = certificate->value("fingerprintAlgorithm", nlohmann::ordered_json());
        const auto fingerprint = certificate->value("fingerprint", nlohmann::ordered_json());
        if (!algorithm.is_string() || !fingerprint.is_string() ||
            QString::fromStdString(algorithm.get<std::string>()).toLower() != QLatin1String("sha-256")) {
            return std::nullopt;
        }
        const QString value = QString::fromStdString(fingerprint.get<std::string>()).toUpper();
        if (!shape.match(value).hasMatch()) {
            return std::nullopt;
        }
        return value;
    };
    std::optional<FingerprintPair> pair;
    for (const auto& report : reports) {
        if (!report.is_object() || report.value("type", nlohmann::ordered_json()) != "transport") {
            continue;
        }
        const bool hasLocal = report.contains("localCertificateId");
        const bool hasRemote = report.contains("remoteCertificateId");
        if (!hasLocal && !hasRemote) {
            continue;
        }
        const auto local = resolve(report.value("localCertificateId", nlohmann::ordered_json()));
        const auto remote = resolve(report.value("remoteCertificateId", nlohmann::ordered_json()));
        if (!local || !remote) {
            return std::nullopt;
        }
        const FingerprintPair found{*local, *remote};
        if (pair && *pair != found) {
            return std::nullopt;
        }
        pair = found;
    }
    return pair;
}

std::optional<FingerprintPair> transcriptFingerprints(const std::optional<QString>& localSdp,
                                                      const std::optional<QString>& remoteSdp,
                                                      const nlohmann::ordered_json& reports) {
    const auto pair = dtlsFingerprintsFromStats(reports);
    const auto local = sdpFingerprint(localSdp);
    const auto remote = sdpFingerprint(remoteSdp);
    if (!pair || !local || !remote || pair->first != *local || pair->second != *remote) {
        return std::nullopt;
    }
    return pair;
}

bool verifyTranscript(const nlohmann::ordered_json& publicKey, const nlohmann::ordered_json& signature,
                      const QString& transcript) {
    const auto key = decodeBase64Url(publicKey, 32);
    const auto bytes = decodeBase64Url(signature, 64);
    if (!key || !bytes) {
        return false;
    }
    return verifyEd25519(*key, *bytes, transcript.toUtf8());
}

}  // namespace corvane::unattended
