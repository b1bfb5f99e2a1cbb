#include "service/unattended_access.h"

#include "unattended/encoding.h"

namespace corvane {

QString EnrollCandidate::fingerprint() const {
    return unattended::keyFingerprint(unattended::decodeBase64Url(publicKey, 32).value_or(QByteArray()));
}

UnattendedAccess::UnattendedAccess(platform::SecureStore& secrets)
    : store(secrets),
      authenticator([this]() -> const unattended::UnattendedPolicy& { return policy; },
                    [] { return QDateTime::currentDateTimeUtc(); },
                    [this] { return store.saveLockout(authenticator.lockout); },
                    [this] { return store.saveCodeLockout(authenticator.codeLockout); },
                    [this] { return store.savePolicy(policy); }) {
    authTimer.setSingleShot(true);
    enrollTimer.setSingleShot(true);
}

}  // namespace corvane
