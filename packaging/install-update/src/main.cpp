// corvane-install-update: installs a downloaded Corvane package for the running app's update. The
// app starts it through pkexec, so it runs as root:
//   corvane-install-update <package file> <release description> <signature>
// The release description is the signed text of the release (seven fields, one a line) and the
// signature its Ed25519 signature in base64. The program checks the signature with the release key
// built into it, and installs only a package whose copy in a root-only folder has the signed
// SHA-256, the signed name, version and architecture, and is newer than the installed version.
// Exit status: 0 installed; 64 wrong use; 65 the file is not the signed package; 66 the description
// is not signed with the release key; 67 it is not a Debian package release for this computer; 68
// the package's own fields are not the signed ones; 69 not newer than the installed version; 70
// Corvane is not installed through the package manager; 71 the copy or a package tool failed; any
// other the package manager's failure (never one of these, nor 126 or 127, which pkexec gives
// meaning).
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "corvane/update/release_key.h"
#include "install_update.h"
#include "process_state.h"
#include "refusal.h"

using namespace corvane::install_update;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: corvane-install-update <package file> <release description> <signature>\n",
                   stderr);
        return static_cast<int>(Refusal::wrongUse);
    }
    if (::geteuid() != 0) {
        std::fputs("corvane-install-update: must run as root (through pkexec)\n", stderr);
        return static_cast<int>(Refusal::wrongUse);
    }
    takeOwnProcessState();
    try {
        const int status =
            installUpdate(UpdateRequest{argv[1], argv[2], argv[3]}, CORVANE_RELEASE_PUBLIC_KEY);
        if (status == 0) {
            return 0;
        }
        std::fprintf(stderr, "corvane-install-update: the package manager failed (exit %d)\n", status);
        return reservedStatus(status) ? 1 : status;
    } catch (const Refused& refused) {
        std::fprintf(stderr, "corvane-install-update: nothing installed: %s\n", refused.what());
        return static_cast<int>(refused.why);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corvane-install-update: nothing installed: %s\n", error.what());
        return static_cast<int>(Refusal::cannotPrepare);
    }
}
