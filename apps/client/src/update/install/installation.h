#pragma once
// What kind of copy of the app is running, and so whether and how it can update itself.
#include <QString>
#include <optional>

#include "update/install/host_facts.h"
#include "update/update_package.h"

namespace corvane::update {

// The Debian package's fixed places.
inline constexpr const char* kDebProgram = "/opt/corvane/corvane_client";
inline constexpr const char* kDebFileList = "/var/lib/dpkg/info/corvane.list";
inline constexpr const char* kDebInstallProgram = "/opt/corvane/corvane-install-update";

struct Installation {
    UpdatePackage package;
    QString appPath;  // the program (Linux, Windows) or the app bundle (macOS)
    // The kind to ask for when the service has no release of package: the disk image for a macOS
    // copy that could replace its bundle.
    std::optional<UpdatePackage> fallback;
    std::optional<QString> scope;  // Windows only: "/ALLUSERS" or "/CURRENTUSER"

    QString folder() const;
    bool autoInstalls() const;
    // "Installation(<package>, <path>, fallback: <fallback>, scope: <scope>)", for diagnostics.
    QString toText() const;
    bool operator==(const Installation&) const = default;
};

// None when this copy cannot update itself (only the download page is offered then).
std::optional<Installation> detectInstallation(const HostFacts& facts);

// True for the kinds that install without anyone's confirmation or password: the tarball, the
// macOS zip and a per-user Windows setup.
bool installsUnattended(const Installation& installation, UpdatePackage package);

}  // namespace corvane::update
