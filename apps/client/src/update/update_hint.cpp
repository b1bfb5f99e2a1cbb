#include "update/update_hint.h"

#include <QStringList>

#include "update/version.h"
#include "wire/own_site.h"

namespace corvane::update {

namespace {

QString versionMember(const nlohmann::ordered_json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !validVersion(*found)) {
        return {};
    }
    return QString::fromStdString(found->get<std::string>());
}

}  // namespace

std::optional<UpdateHint> UpdateHint::fromJson(const nlohmann::ordered_json& value,
                                               const QString& webOrigin) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    UpdateHint hint;
    const auto required = value.find("required");
    hint.required = required != value.end() && required->is_boolean() && required->get<bool>();
    hint.latestVersion = versionMember(value, "latestVersion");
    if (!hint.required && hint.latestVersion.isEmpty()) {
        return std::nullopt;
    }
    hint.minimumVersion = versionMember(value, "minimumVersion");
    const auto link = value.find("downloadUrl");
    std::optional<QUrl> own;
    if (link != value.end() && link->is_string()) {
        own = ownSiteUrl(QString::fromStdString(link->get<std::string>()), webOrigin);
    }
    hint.downloadUrl = own ? *own : QUrl(webOrigin + QStringLiteral("/downloads"));
    return hint;
}

QString updateVersionsText(const UpdateHint& hint) {
    QStringList parts;
    if (!hint.minimumVersion.isEmpty()) {
        parts << QStringLiteral("Minimum version ") + hint.minimumVersion;
    }
    if (!hint.latestVersion.isEmpty()) {
        parts << QStringLiteral("Latest version ") + hint.latestVersion;
    }
    if (validVersion(runningVersion())) {
        parts << QStringLiteral("This app ") + runningVersion();
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString updateAvailableText(const QString& version) {
    return QStringLiteral("Corvane %1 is available").arg(version);
}

QString updateUnattendedText(const QString& name) {
    return QStringLiteral(
               "Refused an unattended request from %1: this version of Corvane must be updated first.")
        .arg(name);
}

QString updateNotNewerText(const QString& version, const QString& running) {
    return QStringLiteral(
               "The service offered Corvane %1, which is not newer than this app (%2). Nothing was "
               "installed.")
        .arg(version, running);
}

}  // namespace corvane::update
