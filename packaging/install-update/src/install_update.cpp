#include "install_update.h"

#include <unistd.h>

#include "package_fields.h"
#include "private_copy.h"
#include "refusal.h"
#include "release_description.h"
#include "release_signature.h"
#include "release_version.h"
#include "tool_run.h"

namespace corvane::install_update {

namespace {

constexpr const char* kDpkg = "/usr/bin/dpkg";
constexpr const char* kDpkgQuery = "/usr/bin/dpkg-query";
constexpr const char* kDpkgDeb = "/usr/bin/dpkg-deb";
constexpr const char* kAptGet = "/usr/bin/apt-get";
// Sticky and writable by all: a folder made in it keeps its name and owner.
constexpr const char* kCopyParent = "/var/tmp";

ReleaseDescription signedRelease(const UpdateRequest& request, std::string_view releaseKey) {
    if (!signedWith(request.description, request.signature, releaseKey)) {
        throw Refused(Refusal::notSigned, "the release description is not signed with Corvane's release key");
    }
    const auto description = ReleaseDescription::parse(request.description);
    if (!description) {
        throw Refused(Refusal::notForThisKind, "the release description does not hold seven fields");
    }
    if (const auto problem = debianReleaseProblem(*description)) {
        throw Refused(Refusal::notForThisKind, "the release does not fit this computer: " + *problem);
    }
    return *description;
}

std::string installedVersion() {
    const ToolResult shown =
        runTool({kDpkgQuery, "--show", "--showformat=${Version}", std::string(kPackageName)}, true);
    if (shown.status != 0 || shown.output.empty()) {
        throw Refused(Refusal::notInstalled, "Corvane is not installed through the package manager here");
    }
    return shown.output;
}

// Newer by the order of releases and by the package manager's, so neither sees a downgrade.
void requireNewer(const std::string& version) {
    const std::string installed = installedVersion();
    if (!validReleaseVersion(installed)) {
        throw Refused(Refusal::notNewer,
                      "the installed version " + installed + " is not a release version to update from");
    }
    const bool newer = compareReleaseVersions(version, installed) > 0 &&
                       runTool({kDpkg, "--compare-versions", version, "gt", installed}, false).status == 0;
    if (!newer) {
        throw Refused(Refusal::notNewer,
                      "Corvane " + version + " is not newer than the installed " + installed);
    }
}

PackageFields fieldsOf(const PackageCopy& copy) {
    const ToolResult shown = runTool(
        {kDpkgDeb, "--show", "--showformat=" + std::string(PackageFields::kShowFormat), copy.path}, true);
    const auto fields = shown.status == 0 ? PackageFields::fromShown(shown.output) : std::nullopt;
    if (!fields) {
        throw Refused(Refusal::fieldsDiffer, "the package's control fields cannot be read");
    }
    return *fields;
}

}  // namespace

int installUpdate(const UpdateRequest& request, std::string_view releaseKey) {
    const ReleaseDescription release = signedRelease(request, releaseKey);
    requireNewer(release.version);

    const PrivateFolder folder(kCopyParent);
    const PackageCopy copy = copyPackage(request.package, folder, release.sha256);
    if (const auto problem = fieldsProblem(fieldsOf(copy), release)) {
        throw Refused(Refusal::fieldsDiffer, "the package is not the signed release: " + *problem);
    }

    // apt also brings what a newer version newly depends on; dpkg alone where there is no apt.
    if (::access(kAptGet, X_OK) == 0) {
        return runTool({kAptGet, "install", "-y", "--no-install-recommends", copy.path}, false).status;
    }
    return runTool({kDpkg, "-i", copy.path}, false).status;
}

}  // namespace corvane::install_update
