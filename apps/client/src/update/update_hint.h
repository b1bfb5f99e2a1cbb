#pragma once
// The service's update advice from the authenticated event, and the sentences built from it.
#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <optional>

#include "update/version.h"

namespace corvane::update {

struct UpdateHint {
    bool required = false;   // this version must be updated before it may connect or accept requests
    QString minimumVersion;  // "" unless a valid version
    QString latestVersion;   // "" unless a valid version
    QUrl downloadUrl;        // where the user downloads a new version by hand

    // None for anything but an object, and for advice that neither requires an update nor names a
    // latest version. "required" counts only as the JSON value true. A download link off the own
    // site is replaced by "<web origin>/downloads".
    static std::optional<UpdateHint> fromJson(const nlohmann::ordered_json& value, const QString& webOrigin);

    bool operator==(const UpdateHint&) const = default;
};

// "Minimum version <v> · Latest version <v> · This app <v>", each part only when known.
QString updateVersionsText(const UpdateHint& hint);
QString updateAvailableText(const QString& version);
QString updateUnattendedText(const QString& name);
QString updateNotNewerText(const QString& version, const QString& running = runningVersion());

}  // namespace corvane::update
