#include "releases/release_catalog.h"

#include "releases/release_version.h"

namespace corvane::service {

namespace {

const char* const kMembers[] = {"version",     "platform", "arch",     "channel",
                                "downloadUrl", "sha256",   "artifact", "signature"};

ApiError invalid(const std::string& what) {
    return ApiError(400, code::kInvalidRequest, "The release catalog is not valid: " + what + ".");
}

std::string optionalText(const Json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end()) {
        return {};
    }
    if (!found->is_string()) {
        throw invalid(std::string(name) + " is not a text");
    }
    return found->get<std::string>();
}

}  // namespace

void ReleaseCatalog::set(const Json& catalog) {
    if (!catalog.is_object() || !catalog.contains("releases") || !catalog["releases"].is_array()) {
        throw invalid("releases must be a list");
    }
    std::vector<Json> releases;
    for (const Json& release : catalog["releases"]) {
        if (!release.is_object()) {
            throw invalid("a release is not an object");
        }
        for (const char* member : kMembers) {
            if (!release.contains(member) || !release[member].is_string()) {
                throw invalid(std::string("a release has no text ") + member);
            }
        }
        if (!validReleaseVersion(release["version"].get<std::string>())) {
            throw invalid("a release's version is not a version");
        }
        Json kept = Json::object();
        for (const char* member : kMembers) {
            kept[member] = release[member];
        }
        releases.push_back(std::move(kept));
    }
    const std::string minimum = optionalText(catalog, "minimumVersion");
    if (!minimum.empty() && !validReleaseVersion(minimum)) {
        throw invalid("minimumVersion is not a version");
    }
    downloadUrl_ = optionalText(catalog, "downloadUrl");
    minimumVersion_ = minimum;
    releases_ = std::move(releases);
}

std::optional<Json> ReleaseCatalog::latest(const std::string& platform, const std::string& arch,
                                           const std::string& channel) const {
    const Json* newest = nullptr;
    for (const Json& release : releases_) {
        if (release["platform"] == platform && release["arch"] == arch && release["channel"] == channel &&
            (newest == nullptr || compareReleaseVersions(release["version"].get<std::string>(),
                                                         (*newest)["version"].get<std::string>()) > 0)) {
            newest = &release;
        }
    }
    return newest != nullptr ? std::optional<Json>(*newest) : std::nullopt;
}

std::optional<Json> ReleaseCatalog::advice(const std::string& clientVersion) const {
    std::string latestVersion;
    for (const Json& release : releases_) {
        const std::string version = release["version"].get<std::string>();
        if (latestVersion.empty() || compareReleaseVersions(version, latestVersion) > 0) {
            latestVersion = version;
        }
    }
    const bool required = !minimumVersion_.empty() && validReleaseVersion(clientVersion) &&
                          compareReleaseVersions(clientVersion, minimumVersion_) < 0;
    if (!required && latestVersion.empty()) {
        return std::nullopt;
    }
    Json advice = {{"required", required}};
    if (!minimumVersion_.empty()) {
        advice["minimumVersion"] = minimumVersion_;
    }
    if (!latestVersion.empty()) {
        advice["latestVersion"] = latestVersion;
    }
    if (!downloadUrl_.empty()) {
        advice["downloadUrl"] = downloadUrl_;
    }
    return advice;
}

}  // namespace corvane::service
