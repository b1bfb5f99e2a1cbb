#include "unattended/unattended_access.h"

#include "unattended/encoding.h"

namespace corvane {

QString EnrollCandidate::fingerprint() const {
    return unattended::keyFingerprint(unattended::decodeBase64Url(publicKey, 32).value_or(QByteArray()));
}

UnattendedAccess::UnattendedAccess(platform::SecureStore& secrets, Autostart* given)
    : store(secrets),
      authenticator([this]() -> const unattended::UnattendedPolicy& { return policy; },
                    [] { return QDateTime::currentDateTimeUtc(); },
                    [this] { return store.saveLockout(authenticator.lockout); },
                    [this] { return store.saveCodeLockout(authenticator.codeLockout); },
                    [this] { return store.savePolicy(policy); }),
      ownAutostart(given == nullptr ? Autostart::forPlatform() : nullptr),
      autostart(given != nullptr ? *given : *ownAutostart) {
    authTimer.setSingleShot(true);
    enrollTimer.setSingleShot(true);
    policyRetryTimer.setSingleShot(true);
    policyRetryTimer.setObjectName(QStringLiteral("policyRetryTimer"));
}

}  // namespace corvane
