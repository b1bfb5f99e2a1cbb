#pragma once
// Whether the credential that admitted an unattended session lets files from its controller in
// without asking the person at this desk: a trusted device set to take files with "files.send"
// among what it may do, or the current password with the same for password sessions.
#include <QString>

namespace corvane::unattended {
struct UnattendedPolicy;
}

namespace corvane::files {

// grantKey: "device:<device id>" or "password:<password id>"; empty when no sign-in admitted the
// session. A password that was replaced since grants nothing.
bool grantTakesFilesFor(const unattended::UnattendedPolicy& policy, const QString& grantKey);

}  // namespace corvane::files
