#pragma once
// The signed release description the service answers for a package kind, and the checks it must
// pass before anything is downloaded.
#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "update/update_package.h"

namespace corvane::update {

struct ReleaseManifest {
    QString version;
    QString platform;
    QString arch;
    QString channel;
    QString downloadUrl;
    QString sha256;
    QString artifact;
    QString signature;

    // None unless an object whose eight members are all texts.
    static std::optional<ReleaseManifest> fromJson(const nlohmann::ordered_json& value);
    // The seven fields before the signature joined by "\n", without a final line feed.
    QString signedText() const;

    bool operator==(const ReleaseManifest&) const = default;
};

// The release signing key this build trusts, as 44 characters of standard base64.
QString releasePublicKey();
// The 32 key bytes, or an empty array when the text does not decode to exactly 32 bytes (then every
// manifest fails its signature check).
QByteArray decodeReleaseKey(const QString& text);

// The accepted manifest; throws UpdateError at the first failing check: shape, signature, package
// kind, fields, the running version, newer than the running version.
ReleaseManifest verifyManifest(const nlohmann::ordered_json& value, UpdatePackage package,
                               const QByteArray& releaseKey, const QString& running);

}  // namespace corvane::update
