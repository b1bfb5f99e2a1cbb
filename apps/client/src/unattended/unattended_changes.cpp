// The changes of the settings after loading: the password and the trusted devices and what each
// may do, pausing, the authenticator factor, the screen to share, the lock-outs, the record of
// consent and start at log-in.
#include <QPointer>

#include "core/errors.h"
#include "unattended/encoding.h"
#include "unattended/settings_changes.h"
#include "unattended/unattended_settings.h"
#include "wire/desk_ids.h"

namespace corvane::unattended {

QCoro::Task<> UnattendedSettings::saveAndNotify(SavingSteps steps) {
    QPointer<UnattendedSettings> guard(this);
    auto running = runSavingSteps(std::move(steps), guard.data());
    const SavingOutcome outcome = co_await std::move(running);
    if (!guard) {
        co_return;
    }
    port_.changed();
    if (outcome.failure) {
        std::rethrow_exception(outcome.failure);
    }
}

QCoro::Task<> UnattendedSettings::pause() {
    if (!mayPause(policy_)) {
        co_return;
    }
    requireLoaded();
    policy_.paused = true;
    auto applying = apply(SavingSteps{policySaver()}, true, std::nullopt);
    co_await std::move(applying);
}

QCoro::Task<> UnattendedSettings::resume() {
    if (!mayResume(policy_)) {
        co_return;
    }
    requireLoaded();
    policy_.paused = false;
    auto applying = apply(SavingSteps{policySaver()}, false, std::nullopt);
    co_await std::move(applying);
}

QCoro::Task<> UnattendedSettings::setPassword(QString password, bool consent) {
    requireLoaded();
    QPointer<UnattendedSettings> guard(this);
    const std::shared_ptr<const PasswordHash> hash = co_await PasswordHash::create(password);
    if (!guard) {
        co_return;
    }
    requireLoaded();
    const std::shared_ptr<const PasswordHash> replaced = policy_.password;
    policy_.password = hash;
    if (consent) {
        unattended::recordConsent(policy_, QDateTime::currentDateTimeUtc());
    }
    const std::optional<QString> revoked =
        replaced ? std::optional<QString>(passwordGrantKey(*replaced)) : std::nullopt;
    auto applying = apply(SavingSteps{policySaver()}, false, revoked);
    co_await std::move(applying);
}

QCoro::Task<> UnattendedSettings::removePassword() {
    requireLoaded();
    const std::optional<QString> revoked = unattended::removePassword(policy_);
    auto applying = apply(SavingSteps{policySaver()}, false, revoked);
    co_await std::move(applying);
}

QCoro::Task<> UnattendedSettings::setPasswordCapabilities(QStringList capabilities) {
    requireLoaded();
    policy_.passwordCapabilities = capabilities;
    policy_.passwordFilesWithoutAsking = capabilities.contains(QStringLiteral("files.send"));
    const std::optional<QString> revoked =
        policy_.password ? std::optional<QString>(passwordGrantKey(*policy_.password)) : std::nullopt;
    auto applying = apply(SavingSteps{policySaver()}, false, revoked);
    co_await std::move(applying);
}

QCoro::Task<> UnattendedSettings::removeGrant(QString deviceId) {
    requireLoaded();
    const QString revoked = removeTrustedDevice(policy_, deviceId);
    auto applying = apply(SavingSteps{policySaver()}, false, revoked);
    co_await std::move(applying);
}

QCoro::Task<> UnattendedSettings::setGrantCapabilities(QString deviceId, QStringList capabilities) {
    requireLoaded();
    const std::optional<QString> revoked = setTrustedDeviceCapabilities(policy_, deviceId, capabilities);
    if (!revoked) {
        co_return;
    }
    auto applying = apply(SavingSteps{policySaver()}, false, revoked);
    co_await std::move(applying);
}

QCoro::Task<bool> UnattendedSettings::enableTotp(QString secret, QString code) {
    requireLoaded();
    if (port_.screenShared()) {
        throw StateError(QStringLiteral("Not while this desk shares its screen"));
    }
    const std::optional<QByteArray> bytes = base32Decode(secret);
    if (!bytes || bytes->size() < 10) {
        throw StateError(QStringLiteral("That secret cannot be used"));
    }
    const std::optional<QString> digits = normalizeCode(code);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::optional<std::int64_t> step =
        digits ? Totp::matchStep(*bytes, digits->toStdString(), now) : std::nullopt;
    if (!step) {
        co_return false;
    }
    policy_.totp = std::make_shared<TotpConfig>(TotpConfig{secret, now, step});
    auto applying = apply(SavingSteps{policySaver()}, false, std::nullopt);
    co_await std::move(applying);
    co_return true;
}

QCoro::Task<> UnattendedSettings::disableTotp() {
    requireLoaded();
    policy_.totp.reset();
    authenticator_.codeLockout = LockoutState();
    SavingSteps steps{policySaver(), [this]() -> QCoro::Task<> {
                          co_await store_.saveCodeLockout(authenticator_.codeLockout);
                      }};
    auto applying = apply(std::move(steps), false, std::nullopt);
    co_await std::move(applying);
}

QCoro::Task<> UnattendedSettings::setMonitor(std::optional<QString> monitor) {
    requireLoaded();
    policy_.monitor = std::move(monitor);
    QPointer<UnattendedSettings> guard(this);
    co_await policySaver()();
    if (guard) {
        port_.changed();
    }
}

QCoro::Task<> UnattendedSettings::clearLockouts() {
    requireLoaded();
    authenticator_.lockout = LockoutState();
    authenticator_.codeLockout = LockoutState();
    SavingSteps steps{
        [this]() -> QCoro::Task<> { co_await store_.saveLockout(authenticator_.lockout); },
        [this]() -> QCoro::Task<> { co_await store_.saveCodeLockout(authenticator_.codeLockout); }};
    auto saving = saveAndNotify(std::move(steps));
    co_await std::move(saving);
}

QCoro::Task<> UnattendedSettings::recordConsent() {
    requireLoaded();
    unattended::recordConsent(policy_, QDateTime::currentDateTimeUtc());
    auto saving = saveAndNotify(SavingSteps{policySaver()});
    co_await std::move(saving);
}

QCoro::Task<> UnattendedSettings::setStartAtLogin(bool on) {
    requireLoaded();
    SavingSteps steps{[this, on]() -> QCoro::Task<> {
        if (on && policy_.enabled) {
            autostart_.enable();
        } else {
            autostart_.disable();
        }
        policy_.startAtLogin = on;
        autostartProblem_.clear();
        const auto save = policySaver();
        co_await save();
    }};
    auto saving = saveAndNotify(std::move(steps));
    co_await std::move(saving);
}

QString UnattendedSettings::newTotpSecret() {
    return base32Encode(Totp::newSecret());
}

QString UnattendedSettings::totpUri(const QString& secret) const {
    return Totp::uri(secret, port_.publicId());
}

}  // namespace corvane::unattended
