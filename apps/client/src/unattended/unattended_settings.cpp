#include "unattended/unattended_settings.h"

#include <QPointer>

#include "core/errors.h"
#include "unattended/login_entry.h"
#include "unattended/settings_changes.h"
#include "wire/user_message.h"

namespace corvane::unattended {

UnattendedSettings::UnattendedSettings(platform::SecureStore& secrets, Autostart* autostart,
                                       UnattendedSettingsPort port, QObject* parent)
    : QObject(parent),
      port_(std::move(port)),
      secrets_(secrets),
      store_(secrets),
      authenticator_([this]() -> const UnattendedPolicy& { return policy_; },
                     [] { return QDateTime::currentDateTimeUtc(); },
                     [this] { return store_.saveLockout(authenticator_.lockout); },
                     [this] { return store_.saveCodeLockout(authenticator_.codeLockout); },
                     [this] { return store_.savePolicy(policy_); }),
      policyRetryTimer_(this),
      ownAutostart_(autostart == nullptr ? Autostart::forPlatform() : nullptr),
      autostart_(autostart != nullptr ? *autostart : *ownAutostart_) {
    policyRetryTimer_.setSingleShot(true);
    policyRetryTimer_.setObjectName(QStringLiteral("policyRetryTimer"));
    QObject::connect(&policyRetryTimer_, &QTimer::timeout, this, [this] { retryLoad(); });
}

QCoro::Task<> UnattendedSettings::load() {
    QPointer<UnattendedSettings> guard(this);
    try {
        const DeviceIdentity identity =
            co_await port_.waitForIdentity(DeviceIdentity::loadOrCreate(secrets_));
        if (!guard) {
            co_return;
        }
        identity_ = identity;
        identityProblem_.clear();
    } catch (const std::exception& e) {
        if (!guard) {
            co_return;
        }
        identityProblem_ = QStringLiteral("Device identity key unavailable: ") + userMessage(e);
    }
    co_await loadPolicy();
}

QCoro::Task<bool> UnattendedSettings::loadPolicy() {
    QPointer<UnattendedSettings> guard(this);
    std::optional<QString> problem;
    bool retry = false;
    try {
        LoadedPolicy loaded = co_await port_.waitForPolicy(store_.loadPolicy());
        LockoutState lockout = co_await port_.waitForLockout(store_.loadLockout());
        LockoutState codes = co_await port_.waitForLockout(store_.loadCodeLockout());
        if (!guard) {
            co_return false;
        }
        if (loaded.problem) {
            // Unreadable stored settings stay as they are until the person turns unattended access
            // off: a save now would write a default over the trusted devices and the password.
            // Reading them again would find the same text, so no retry is armed.
            problem = QStringLiteral(
                          "Your stored unattended settings could not be read (%1). They are kept as they "
                          "are; turn unattended access off to start again.")
                          .arg(*loaded.problem);
        } else {
            policy_ = std::move(loaded.policy);
            authenticator_.lockout = std::move(lockout);
            authenticator_.codeLockout = std::move(codes);
        }
    } catch (const std::exception& e) {
        if (!guard) {
            co_return false;
        }
        problem =
            QStringLiteral(
                "Your unattended settings could not be read from secure storage (%1). They are kept as they "
                "are; Corvane tries again shortly.")
                .arg(userMessage(e));
        retry = true;
    }
    if (problem) {
        policy_ = UnattendedPolicy();
        authenticator_.lockout = LockoutState::failClosed();
        authenticator_.codeLockout = LockoutState::failClosed();
        policyUnreadable_ = true;
        error_ = *problem;
        policyRetryTimer_.stop();
        if (retry) {
            const int seconds = policyRetrySeconds(policyRetries_);
            ++policyRetries_;
            policyRetryTimer_.start(seconds * 1000);
        }
        co_return false;
    }
    policyUnreadable_ = false;
    error_.clear();
    policyRetries_ = 0;
    policyRetryTimer_.stop();
    checkAutostart();
    co_return true;
}

QCoro::Task<> UnattendedSettings::retryLoad() {
    if (!policyUnreadable_) {
        co_return;
    }
    QPointer<UnattendedSettings> guard(this);
    const bool ok = co_await loadPolicy();
    if (!guard) {
        co_return;
    }
    port_.changed();
    if (ok) {
        co_await port_.readable();
    }
}

void UnattendedSettings::checkAutostart() {
    autostartProblem_.clear();
    if (policy_.enabled && policy_.startAtLogin) {
        autostartProblem_ = checkLoginEntry(autostart_);
    }
}

bool UnattendedSettings::advertisedAt(const QString& endpoint) const {
    return policy_.advertise() && (!policy_.endpoint || *policy_.endpoint == endpoint);
}

QString UnattendedSettings::authenticatorSecret() const {
    return policy_.totp ? policy_.totp->secret : QString();
}

void UnattendedSettings::requireLoaded() const {
    if (policyUnreadable_) {
        throw StateError(
            QStringLiteral("Your unattended settings could not be read yet. Use Retry, then try again."));
    }
}

QCoro::Task<> UnattendedSettings::apply(SavingSteps steps, bool all, std::optional<QString> revoked) {
    QPointer<UnattendedSettings> guard(this);
    std::exception_ptr failure;
    try {
        co_await port_.endRevoked(all, revoked);
    } catch (...) {
        failure = std::current_exception();
    }
    auto running = runSavingSteps(std::move(steps), guard.data());
    const SavingOutcome saved = co_await std::move(running);
    if (!guard) {
        co_return;
    }
    if (!failure) {
        failure = saved.failure;
    }
    try {
        co_await port_.reRegister();
    } catch (const std::exception& e) {
        if (guard) {
            port_.serviceError(QStringLiteral("Could not update the service: ") + userMessage(e));
        }
    }
    if (!guard) {
        co_return;
    }
    if (failure) {
        error_ = QStringLiteral("Could not save the change: ") + userMessage(failure);
    }
    port_.changed();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

std::function<QCoro::Task<>()> UnattendedSettings::policySaver() {
    return [this]() -> QCoro::Task<> {
        if (!policy_.endpoint) {
            policy_.endpoint = port_.endpoint();
        }
        co_await store_.savePolicy(policy_);
    };
}

QCoro::Task<> UnattendedSettings::enable() {
    requireLoaded();
    unattended::recordConsent(policy_, QDateTime::currentDateTimeUtc());
    policy_.enabled = true;
    policy_.paused = false;
    policy_.endpoint = port_.endpoint();
    SavingSteps steps;
    if (policy_.startAtLogin) {
        steps.push_back([this]() -> QCoro::Task<> {
            autostart_.enable();
            co_return;
        });
    }
    steps.push_back(policySaver());
    auto applying = apply(std::move(steps), false, std::nullopt);
    co_await std::move(applying);
}

QCoro::Task<> UnattendedSettings::disable() {
    port_.dropEnrollment();
    policy_ = UnattendedPolicy();
    authenticator_.lockout = LockoutState();
    authenticator_.codeLockout = LockoutState();
    policyUnreadable_ = false;
    error_.clear();
    policyRetries_ = 0;
    policyRetryTimer_.stop();
    SavingSteps steps{[this]() -> QCoro::Task<> { co_await store_.wipe(); },
                      [this]() -> QCoro::Task<> {
                          autostart_.disable();
                          co_return;
                      }};
    auto applying = apply(std::move(steps), true, std::nullopt);
    co_await std::move(applying);
}

}  // namespace corvane::unattended
