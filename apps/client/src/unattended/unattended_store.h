#pragma once
// The only reader and writer of unattended access's three secure-store entries: the policy and the
// two lock-outs. Bad stored data never fails a load: the policy then reads as off, a lock-out as
// locked for everyone. A failure of the store itself reaches the caller.
#include <QCoroTask>
#include <QString>

#include "unattended/lockout.h"
#include "unattended/policy.h"

namespace corvane::platform {
class SecureStore;
}

namespace corvane::unattended {

inline const QString kPolicyKey = QStringLiteral("corvane.unattended.policy.v1");
inline const QString kLockoutKey = QStringLiteral("corvane.unattended.lockout.v1");
inline const QString kCodeLockoutKey = QStringLiteral("corvane.unattended.codes.v1");

// What a policy load found. An unreadable stored text is kept untouched; `problem` says why it
// could not be read.
struct LoadedPolicy {
    UnattendedPolicy policy;
    std::optional<QString> problem;
};

class UnattendedStore {
public:
    explicit UnattendedStore(platform::SecureStore& secrets) : secrets_(secrets) {}

    QCoro::Task<LoadedPolicy> loadPolicy();
    QCoro::Task<> savePolicy(UnattendedPolicy policy);
    QCoro::Task<LockoutState> loadLockout();
    QCoro::Task<LockoutState> loadCodeLockout();
    QCoro::Task<> saveLockout(LockoutState state);
    QCoro::Task<> saveCodeLockout(LockoutState state);
    // Deletes the policy, then the lock-out, then the code lock-out.
    QCoro::Task<> wipe();

private:
    QCoro::Task<LockoutState> loadLockoutAt(QString key);

    platform::SecureStore& secrets_;
};

}  // namespace corvane::unattended
