#pragma once
// A controller device the host trusts for unattended access, pinned to its Ed25519 key.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace corvane::unattended {

// The capabilities a trusted device or a password sign-in can hold (never "audio.listen").
const QStringList& trustableCapabilities();
// The members of a JSON list that are trustable capability ids, in their order.
QStringList trustableOf(const nlohmann::ordered_json& list);

struct TrustedDevice {
    QString deviceId;
    QString publicId;   // "" when missing
    QString name;       // "" when missing
    QString publicKey;  // base64url of 32 bytes, pinned at enrolment
    QStringList capabilities;
    QDateTime createdAt;
    bool filesWithoutAsking = false;

    nlohmann::ordered_json toJson() const;
    // Throws FormatError "Invalid pinned key" for a key that is not 32 bytes, and FormatError for
    // other missing or wrongly typed members.
    static TrustedDevice fromJson(const nlohmann::ordered_json& json);
};

}  // namespace corvane::unattended
