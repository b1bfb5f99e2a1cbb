#pragma once
// The host's unattended settings as this desk keeps them: this device's identity, the policy and
// both lock-outs read from the secure store (read again on a timer while they cannot be), the
// start-at-log-in entry, and every change of the settings with what it does to running unattended
// sessions and to the desk's registration.
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/autostart.h"
#include "unattended/authenticator.h"
#include "unattended/device_identity.h"
#include "unattended/policy.h"
#include "unattended/saving_steps.h"
#include "unattended/unattended_store.h"

namespace corvane::platform {
class SecureStore;
}

namespace corvane::unattended {

// What the settings need of the desk they belong to.
struct UnattendedSettingsPort {
    // Reads from the secure store, shown as a wait for it while slow; a store that cannot answer
    // fails with KeyringUnavailable.
    std::function<QCoro::Task<DeviceIdentity>(QCoro::Task<DeviceIdentity>)> waitForIdentity;
    std::function<QCoro::Task<LoadedPolicy>(QCoro::Task<LoadedPolicy>)> waitForPolicy;
    std::function<QCoro::Task<LockoutState>(QCoro::Task<LockoutState>)> waitForLockout;
    // The service endpoint and public id of this desk now.
    std::function<QString()> endpoint;
    std::function<QString()> publicId;
    // This desk shares its screen (a capture of an ended session may still be on its way out).
    std::function<bool()> screenShared;
    // Ends a running unattended session that a change revokes: every one when all, else the one
    // signed in with the revoked grant (none: no grant was revoked).
    std::function<QCoro::Task<>(bool all, std::optional<QString> revoked)> endRevoked;
    // The registration follows the settings; throws when the service could not be told.
    std::function<QCoro::Task<>()> reRegister;
    // The settings could be read again after a failure: the desk offers them at the service.
    std::function<QCoro::Task<>()> readable;
    // Turning access off drops a device being trusted on the host.
    std::function<void()> dropEnrollment;
    // The error line of the desk, for a change the service could not be told about.
    std::function<void(const QString&)> serviceError;
    std::function<void()> changed;
};

class UnattendedSettings : public QObject {
    Q_OBJECT
public:
    // autostart: the start-at-log-in entry; none makes the platform's own.
    UnattendedSettings(platform::SecureStore& secrets, Autostart* autostart, UnattendedSettingsPort port,
                       QObject* parent = nullptr);

    // At start: this device's identity, then the policy and the two lock-outs.
    QCoro::Task<> load();
    // Reads the stored settings again after they could not be read (the settings' "Retry", and a
    // timer after 5, 10, 20, 40, 40 … s).
    QCoro::Task<> retryLoad();

    const UnattendedPolicy& policy() const { return policy_; }
    UnattendedPolicy& policy() { return policy_; }
    const UnattendedAuthenticator& authenticator() const { return authenticator_; }
    UnattendedAuthenticator& authenticator() { return authenticator_; }
    const DeviceIdentity* deviceIdentity() const { return identity_ ? &*identity_ : nullptr; }
    bool policyUnreadable() const { return policyUnreadable_; }
    QString error() const { return error_; }
    QString identityProblem() const { return identityProblem_; }
    // Failed reads of the stored settings since the last good one.
    int policyRetries() const { return policyRetries_; }
    // A problem with the start-at-log-in entry; empty when there is none.
    QString autostartProblem() const { return autostartProblem_; }
    // This desk offers unattended access at the given service.
    bool advertisedAt(const QString& endpoint) const;
    // The authenticator secret; empty while none is stored.
    QString authenticatorSecret() const;

    // Every change but turning access off refuses while the stored settings cannot be read.
    void requireLoaded() const;
    QCoro::Task<> enable();
    QCoro::Task<> disable();
    QCoro::Task<> pause();
    QCoro::Task<> resume();
    QCoro::Task<> setPassword(QString password, bool recordConsent);
    QCoro::Task<> removePassword();
    QCoro::Task<> setPasswordCapabilities(QStringList capabilities);
    QCoro::Task<> removeGrant(QString deviceId);
    // Nothing at all happens when no trusted device has that id.
    QCoro::Task<> setGrantCapabilities(QString deviceId, QStringList capabilities);
    // False when the code does not match the secret now; nothing changes then.
    QCoro::Task<bool> enableTotp(QString secret, QString code);
    QCoro::Task<> disableTotp();
    // The display to share by its name; none: the primary display.
    QCoro::Task<> setMonitor(std::optional<QString> monitor);
    QCoro::Task<> clearLockouts();
    QCoro::Task<> recordConsent();
    QCoro::Task<> setStartAtLogin(bool on);
    // A new authenticator secret (32 base32 letters) and its provisioning link for this desk.
    static QString newTotpSecret();
    QString totpUri(const QString& secret) const;

    // Ends what the change revokes, stores it step by step, tells the service, then the screens;
    // the first failure is passed on.
    QCoro::Task<> apply(SavingSteps steps, bool all, std::optional<QString> revoked);
    // The step that saves the whole policy, bound to the endpoint it is used on.
    std::function<QCoro::Task<>()> policySaver();

private:
    // The policy and both lock-outs from the store; false (and a retry armed) when a read failed.
    QCoro::Task<bool> loadPolicy();
    void checkAutostart();
    // Stores a change step by step, then tells the screens and passes the first failure on.
    QCoro::Task<> saveAndNotify(SavingSteps steps);

    UnattendedSettingsPort port_;
    platform::SecureStore& secrets_;
    UnattendedPolicy policy_;
    UnattendedStore store_;
    UnattendedAuthenticator authenticator_;
    std::optional<DeviceIdentity> identity_;
    QString identityProblem_;
    QString error_;
    bool policyUnreadable_ = false;
    int policyRetries_ = 0;
    QTimer policyRetryTimer_;
    std::unique_ptr<Autostart> ownAutostart_;  // when none was given
    Autostart& autostart_;
    QString autostartProblem_;
};

}  // namespace corvane::unattended
