// The host's changes of its unattended settings after loading: the password and the trusted
// devices and what each may do, pausing, the authenticator factor, the screen to share, the
// lock-outs, the record of consent and start at log-in.
#include <QPointer>

#include "clipboard/clipboard_rules.h"
#include "desk/desk_client.h"
#include "input/desk_input.h"
#include "unattended/encoding.h"
#include "unattended/saving_steps.h"
#include "unattended/settings_changes.h"
#include "unattended/unattended_access.h"
#include "wire/desk_ids.h"

namespace corvane {

using namespace unattended;

namespace {

// Stores a change step by step, then tells the screens and passes the first failure on.
QCoro::Task<> saveAndNotify(DeskClient& desk, SavingSteps steps) {
    QPointer<DeskClient> guard(&desk);
    auto running = runSavingSteps(std::move(steps), guard.data());
    const SavingOutcome outcome = co_await std::move(running);
    if (!guard) {
        co_return;
    }
    emit guard->changed();
    if (outcome.failure) {
        std::rethrow_exception(outcome.failure);
    }
}

}  // namespace

QCoro::Task<> DeskClient::pauseUnattended() {
    if (!mayPause(unattended_->policy)) {
        co_return;
    }
    requirePolicyLoaded();
    unattended_->policy.paused = true;
    auto applying = applyPolicy(SavingSteps{policySaver()}, true, std::nullopt);
    co_await std::move(applying);
}

QCoro::Task<> DeskClient::resumeUnattended() {
    if (!mayResume(unattended_->policy)) {
        co_return;
    }
    requirePolicyLoaded();
    unattended_->policy.paused = false;
    auto applying = applyPolicy(SavingSteps{policySaver()}, false, std::nullopt);
    co_await std::move(applying);
}

QCoro::Task<> DeskClient::setUnattendedPassword(QString password, bool consent) {
    requirePolicyLoaded();
    QPointer<DeskClient> guard(this);
    const std::shared_ptr<const PasswordHash> hash = co_await PasswordHash::create(password);
    if (!guard) {
        co_return;
    }
    requirePolicyLoaded();
    const std::shared_ptr<const PasswordHash> replaced = unattended_->policy.password;
    unattended_->policy.password = hash;
    if (consent) {
        recordConsent(unattended_->policy, QDateTime::currentDateTimeUtc());
    }
    const std::optional<QString> revoked =
        replaced ? std::optional<QString>(passwordGrantKey(*replaced)) : std::nullopt;
    auto applying = applyPolicy(SavingSteps{policySaver()}, false, revoked);
    co_await std::move(applying);
}

QCoro::Task<> DeskClient::removeUnattendedPassword() {
    requirePolicyLoaded();
    const std::optional<QString> revoked = removePassword(unattended_->policy);
    auto applying = applyPolicy(SavingSteps{policySaver()}, false, revoked);
    co_await std::move(applying);
}

QCoro::Task<> DeskClient::setPasswordCapabilities(QStringList capabilities) {
    requirePolicyLoaded();
    unattended_->policy.passwordCapabilities = capabilities;
    unattended_->policy.passwordFilesWithoutAsking = capabilities.contains(QStringLiteral("files.send"));
    const auto& password = unattended_->policy.password;
    const std::optional<QString> revoked =
        password ? std::optional<QString>(passwordGrantKey(*password)) : std::nullopt;
    auto applying = applyPolicy(SavingSteps{policySaver()}, false, revoked);
    co_await std::move(applying);
}

QCoro::Task<> DeskClient::removeGrant(QString deviceId) {
    requirePolicyLoaded();
    const QString revoked = removeTrustedDevice(unattended_->policy, deviceId);
    auto applying = applyPolicy(SavingSteps{policySaver()}, false, revoked);
    co_await std::move(applying);
}

QCoro::Task<> DeskClient::setGrantCapabilities(QString deviceId, QStringList capabilities) {
    requirePolicyLoaded();
    const std::optional<QString> revoked =
        setTrustedDeviceCapabilities(unattended_->policy, deviceId, capabilities);
    if (!revoked) {
        co_return;
    }
    auto applying = applyPolicy(SavingSteps{policySaver()}, false, revoked);
    co_await std::move(applying);
}

QCoro::Task<bool> DeskClient::enableTotp(QString secret, QString code) {
    requirePolicyLoaded();
    if (screenMayBeShared()) {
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
    unattended_->policy.totp = std::make_shared<TotpConfig>(TotpConfig{secret, now, step});
    auto applying = applyPolicy(SavingSteps{policySaver()}, false, std::nullopt);
    co_await std::move(applying);
    co_return true;
}

QCoro::Task<> DeskClient::disableTotp() {
    requirePolicyLoaded();
    unattended_->policy.totp.reset();
    unattended_->authenticator.codeLockout = LockoutState();
    SavingSteps steps{policySaver(), [this]() -> QCoro::Task<> {
                          co_await unattended_->store.saveCodeLockout(unattended_->authenticator.codeLockout);
                      }};
    auto applying = applyPolicy(std::move(steps), false, std::nullopt);
    co_await std::move(applying);
}

QCoro::Task<> DeskClient::setUnattendedMonitor(std::optional<QString> monitor) {
    requirePolicyLoaded();
    unattended_->policy.monitor = std::move(monitor);
    QPointer<DeskClient> guard(this);
    co_await policySaver()();
    if (guard) {
        emit changed();
    }
}

QCoro::Task<> DeskClient::clearLockouts() {
    requirePolicyLoaded();
    unattended_->authenticator.lockout = LockoutState();
    unattended_->authenticator.codeLockout = LockoutState();
    SavingSteps steps{[this]() -> QCoro::Task<> {
                          co_await unattended_->store.saveLockout(unattended_->authenticator.lockout);
                      },
                      [this]() -> QCoro::Task<> {
                          co_await unattended_->store.saveCodeLockout(unattended_->authenticator.codeLockout);
                      }};
    auto saving = saveAndNotify(*this, std::move(steps));
    co_await std::move(saving);
}

QCoro::Task<> DeskClient::recordUnattendedConsent() {
    requirePolicyLoaded();
    recordConsent(unattended_->policy, QDateTime::currentDateTimeUtc());
    auto saving = saveAndNotify(*this, SavingSteps{policySaver()});
    co_await std::move(saving);
}

QCoro::Task<> DeskClient::setStartAtLogin(bool on) {
    requirePolicyLoaded();
    SavingSteps steps{[this, on]() -> QCoro::Task<> {
        if (on && unattended_->policy.enabled) {
            unattended_->autostart.enable();
        } else {
            unattended_->autostart.disable();
        }
        unattended_->policy.startAtLogin = on;
        unattended_->autostartProblem.clear();
        const auto save = policySaver();
        co_await save();
    }};
    auto saving = saveAndNotify(*this, std::move(steps));
    co_await std::move(saving);
}

QString DeskClient::newTotpSecret() {
    return base32Encode(Totp::newSecret());
}

QString DeskClient::totpUri(const QString& secret) const {
    return Totp::uri(secret, publicId());
}

QString DeskClient::authenticatorSecretNow() const {
    const std::shared_ptr<TotpConfig>& totp = hub()->unattended_->policy.totp;
    return totp ? totp->secret : QString();
}

bool DeskClient::holdsAuthenticatorKey(const QString& text) const {
    return corvane::holdsAuthenticatorKey(text, authenticatorSecretNow());
}

QCoro::Task<Json> DeskClient::unattendedMonitors() {
    if (!inputSupported() || hasSession()) {
        co_return Json::array();
    }
    const std::shared_ptr<DeskInput> input = deskInput();
    co_await input->native.probe();
    Json monitors = input->native.displays();
    co_await input->native.close();
    co_return monitors;
}

}  // namespace corvane
