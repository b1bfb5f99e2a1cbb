#include "files/unattended_grant.h"

#include "unattended/policy.h"

namespace corvane::files {

bool grantTakesFilesFor(const unattended::UnattendedPolicy& policy, const QString& grantKey) {
    const QString files = QStringLiteral("files.send");
    const QLatin1String device("device:");
    const QLatin1String password("password:");
    if (grantKey.startsWith(device)) {
        const unattended::TrustedDevice* trusted = policy.grantFor(grantKey.mid(device.size()));
        return trusted != nullptr && trusted->filesWithoutAsking && trusted->capabilities.contains(files);
    }
    if (grantKey.startsWith(password)) {
        return policy.password != nullptr && grantKey.mid(password.size()) == policy.password->id &&
               policy.passwordFilesWithoutAsking && policy.passwordCapabilities.contains(files);
    }
    return false;
}

}  // namespace corvane::files
