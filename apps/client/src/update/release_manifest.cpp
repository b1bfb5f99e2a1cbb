#include "update/release_manifest.h"

#include <QRegularExpression>
#include <QUrl>

#include "corvane/update/release_key.h"
#include "unattended/device_identity.h"
#include "update/update_error.h"
#include "update/update_hint.h"
#include "update/version.h"

namespace corvane::update {

namespace {

constexpr int kEd25519KeyBytes = 32;
constexpr int kEd25519SignatureBytes = 64;

UpdateError malformed() {
    return UpdateError(
        UpdateFailure::malformed,
        QStringLiteral("The update description from the service is incomplete. Nothing was installed."));
}

// Strict standard base64: any other character, or a bad padding, gives none.
std::optional<QByteArray> decodeBase64(const QString& text) {
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QStringLiteral("(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?")));
    if (!shape.match(text).hasMatch()) {
        return std::nullopt;
    }
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return *decoded;
}

bool signatureHolds(const ReleaseManifest& manifest, const QByteArray& releaseKey) {
    const auto signature = decodeBase64(manifest.signature);
    if (!signature || releaseKey.size() != kEd25519KeyBytes || signature->size() != kEd25519SignatureBytes) {
        return false;
    }
    return unattended::verifyEd25519(releaseKey, *signature, manifest.signedText().toUtf8());
}

bool forPackage(const ReleaseManifest& manifest, UpdatePackage package) {
    return manifest.platform == platform(package) && manifest.arch == arch(package) &&
           manifest.channel == QLatin1String("stable") &&
           manifest.artifact.toLower().endsWith(artifactSuffix(package));
}

bool fieldsHold(const ReleaseManifest& manifest) {
    static const QRegularExpression sha(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
    static const QRegularExpression artifact(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9._+~-]{0,199}")));
    if (!validVersion(manifest.version) || !sha.match(manifest.sha256).hasMatch() ||
        !artifact.match(manifest.artifact).hasMatch() || manifest.artifact.contains(QLatin1String(".."))) {
        return false;
    }
    const QUrl url(manifest.downloadUrl, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
           url.userInfo().isEmpty();
}

}  // namespace

std::optional<ReleaseManifest> ReleaseManifest::fromJson(const nlohmann::ordered_json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    ReleaseManifest manifest;
    const std::pair<const char*, QString*> members[] = {
        {"version", &manifest.version},
        {"platform", &manifest.platform},
        {"arch", &manifest.arch},
        {"channel", &manifest.channel},
        {"downloadUrl", &manifest.downloadUrl},
        {"sha256", &manifest.sha256},
        {"artifact", &manifest.artifact},
        {"signature", &manifest.signature},
    };
    for (const auto& [name, field] : members) {
        const auto found = value.find(name);
        if (found == value.end() || !found->is_string()) {
            return std::nullopt;
        }
        *field = QString::fromStdString(found->get<std::string>());
    }
    return manifest;
}

QString ReleaseManifest::signedText() const {
    return QStringList{version, platform, arch, channel, downloadUrl, sha256, artifact}.join(u'\n');
}

QString releasePublicKey() {
    return QStringLiteral(CORVANE_RELEASE_PUBLIC_KEY);
}

QByteArray decodeReleaseKey(const QString& text) {
    const auto bytes = decodeBase64(text);
    return bytes && bytes->size() == kEd25519KeyBytes ? *bytes : QByteArray();
}

ReleaseManifest verifyManifest(const nlohmann::ordered_json& value, UpdatePackage package,
                               const QByteArray& releaseKey, const QString& running) {
    const auto manifest = ReleaseManifest::fromJson(value);
    if (!manifest) {
        throw malformed();
    }
    if (!signatureHolds(*manifest, releaseKey)) {
        throw UpdateError(UpdateFailure::signature,
                          QStringLiteral("The update could not be verified: its signature is not Corvane's. "
                                         "Nothing was installed."));
    }
    if (!forPackage(*manifest, package)) {
        throw UpdateError(
            UpdateFailure::wrongPlatform,
            QStringLiteral(
                "The service offered an update for another kind of computer. Nothing was installed."));
    }
    if (!fieldsHold(*manifest)) {
        throw malformed();
    }
    if (!validVersion(running)) {
        throw UpdateError(
            UpdateFailure::unsupported,
            QStringLiteral("This build of Corvane has no version, so it cannot update itself."));
    }
    if (compareVersions(manifest->version, running) <= 0) {
        throw UpdateError(UpdateFailure::notNewer, updateNotNewerText(manifest->version, running));
    }
    return *manifest;
}

}  // namespace corvane::update
