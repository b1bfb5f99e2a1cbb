#include "unattended/unattended_access.h"

#include "unattended/encoding.h"

namespace corvane {

QString EnrollCandidate::fingerprint() const {
    return unattended::keyFingerprint(unattended::decodeBase64Url(publicKey, 32).value_or(QByteArray()));
}

}  // namespace corvane
