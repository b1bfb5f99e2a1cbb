#include "unattended/unattended_access.h"

#include "unattended/encoding.h"

namespace corvane {

QString EnrollCandidate::fingerprint() const {
    return unattended::keyFingerprint(unattended::decodeBase64Url(publicKey, 32).value_or(QByteArray()));
}

UnattendedAccess::UnattendedAccess() {
    authTimer.setSingleShot(true);
    enrollTimer.setSingleShot(true);
}

}  // namespace corvane
