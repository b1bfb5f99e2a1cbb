#pragma once
// Why the update program installs nothing, each with its exit status. The app reads 65 (the file is
// not the one it checked) and, from pkexec, 126 and 127 (the password prompt cancelled or refused);
// the package manager's own failures keep their status unless it is one of these.
#include <stdexcept>
#include <string>

namespace corvane::install_update {

enum class Refusal : int {
    wrongUse = 64,          // not three arguments, or not run as root
    packageNotSigned = 65,  // the package file cannot be read, or its bytes are not the signed ones
    notSigned = 66,         // the description's signature is not valid for the built-in release key
    notForThisKind = 67,    // the description is malformed, or not a Debian package for this computer
    fieldsDiffer = 68,      // the package's own name, version or architecture is not the signed one
    notNewer = 69,          // the release is not newer than the installed version
    notInstalled = 70,      // Corvane is not installed through the package manager here
    cannotPrepare = 71,     // the root-only folder or a tool of the package manager failed
};

// True for a status that means one of the refusals above, or pkexec's own answers.
bool reservedStatus(int status);

struct Refused : std::runtime_error {
    Refused(Refusal why, const std::string& message) : std::runtime_error(message), why(why) {}
    Refusal why;
};

}  // namespace corvane::install_update
