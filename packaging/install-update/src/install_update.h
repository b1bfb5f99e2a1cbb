#pragma once
// The update program's one road: everything it installs it checks itself, from the signed release
// description, the built-in release key, its own copy of the package and the package manager's
// record of what is installed; nothing its caller says is taken on trust.
#include <string>
#include <string_view>

namespace corvane::install_update {

struct UpdateRequest {
    std::string package;      // the downloaded file
    std::string description;  // the release description's signed text
    std::string signature;    // its Ed25519 signature, standard base64
};

// In this order: the signature under the release key; a Debian package release of this computer;
// newer than the installed version by both the release order and dpkg's; the copy's SHA-256 the
// signed one; the copy's name, version and architecture the signed ones. Then the package manager
// installs the copy, and its exit status is returned. Throws Refused at the first check that fails.
int installUpdate(const UpdateRequest& request, std::string_view releaseKey);

}  // namespace corvane::install_update
