// The host's unattended settings: loading the device identity, the policy and the lock-outs at
// start, and the changes of the settings with what they do to running unattended sessions and to
// the desk's registration.
#include <QPointer>

#include "desk/desk_client.h"
#include "unattended/login_entry.h"
#include "unattended/saving_steps.h"
#include "unattended/settings_changes.h"
#include "unattended/unattended_access.h"
#include "wire/desk_ids.h"
#include "wire/user_message.h"

namespace corvane {

using namespace unattended;

QCoro::Task<> DeskClient::loadUnattended() {
    QPointer<DeskClient> guard(this);
    try {
        const DeviceIdentity identity = co_await keyringWait(DeviceIdentity::loadOrCreate(secrets_));
        if (!guard) {
            co_return;
        }
        unattended_->identity = identity;
        unattended_->identityProblem.clear();
    } catch (const std::exception& e) {
        if (!guard) {
            co_return;
        }
        unattended_->identityProblem = QStringLiteral("Device identity key unavailable: ") + userMessage(e);
    }
    co_await loadPolicy();
}

QCoro::Task<bool> DeskClient::loadPolicy() {
    QPointer<DeskClient> guard(this);
    std::optional<QString> problem;
    bool retry = false;
    try {
        LoadedPolicy loaded = co_await keyringWait(unattended_->store.loadPolicy());
        LockoutState lockout = co_await keyringWait(unattended_->store.loadLockout());
        LockoutState codes = co_await keyringWait(unattended_->store.loadCodeLockout());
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
            unattended_->policy = std::move(loaded.policy);
            unattended_->authenticator.lockout = std::move(lockout);
            unattended_->authenticator.codeLockout = std::move(codes);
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
        unattended_->policy = UnattendedPolicy();
        unattended_->authenticator.lockout = LockoutState::failClosed();
        unattended_->authenticator.codeLockout = LockoutState::failClosed();
        unattended_->policyUnreadable = true;
        unattended_->error = *problem;
        unattended_->policyRetryTimer.stop();
        if (retry) {
            const int seconds = policyRetrySeconds(unattended_->policyRetries);
            ++unattended_->policyRetries;
            unattended_->policyRetryTimer.start(seconds * 1000);
        }
        co_return false;
    }
    unattended_->policyUnreadable = false;
    unattended_->error.clear();
    unattended_->policyRetries = 0;
    unattended_->policyRetryTimer.stop();
    checkAutostart();
    co_return true;
}

QCoro::Task<> DeskClient::retryLoadUnattended() {
    if (!unattended_->policyUnreadable) {
        co_return;
    }
    QPointer<DeskClient> guard(this);
    const bool ok = co_await loadPolicy();
    if (!guard) {
        co_return;
    }
    emit changed();
    if (!ok) {
        co_return;
    }
    if (link_.online) {
        try {
            co_await reRegister();
        } catch (...) {
        }
    } else if (background_ && advertiseUnattended() && !link_.stayOffline && !link_.replaced) {
        co_await connect(false);
    }
}

void DeskClient::checkAutostart() {
    unattended_->autostartProblem.clear();
    if (unattended_->policy.enabled && unattended_->policy.startAtLogin) {
        unattended_->autostartProblem = checkLoginEntry(unattended_->autostart);
    }
}

QString DeskClient::autostartProblem() const {
    return unattended_->autostartProblem;
}

QString DeskClient::identityProblem() const {
    return hub()->unattended_->identityProblem;
}

int DeskClient::policyRetries() const {
    return unattended_->policyRetries;
}

bool DeskClient::advertiseUnattended() const {
    const UnattendedPolicy& policy = hub()->unattended_->policy;
    return policy.advertise() && (!policy.endpoint || *policy.endpoint == endpoint());
}

const UnattendedPolicy& DeskClient::policy() const {
    return unattended_->policy;
}

const UnattendedAuthenticator& DeskClient::authenticator() const {
    return unattended_->authenticator;
}

const DeviceIdentity* DeskClient::deviceIdentity() const {
    const auto& identity = hub()->unattended_->identity;
    return identity ? &*identity : nullptr;
}

bool DeskClient::policyUnreadable() const {
    return unattended_->policyUnreadable;
}

QString DeskClient::unattendedError() const {
    return unattended_->error;
}

void DeskClient::requirePolicyLoaded() const {
    if (unattended_->policyUnreadable) {
        throw StateError(
            QStringLiteral("Your unattended settings could not be read yet. Use Retry, then try again."));
    }
}

QCoro::Task<> DeskClient::endRevoked(bool all, std::optional<QString> revoked) {
    if (!host() || !hasSession() || !sessionUnattended()) {
        co_return;
    }
    if (!all && hostAuthorized()) {
        const auto& exchange = unattended_->hostAuth;
        if (!revoked || !exchange || exchange->grantKey != revoked) {
            co_return;
        }
    }
    co_await end(QStringLiteral("unattended_changed"));
}

QCoro::Task<> DeskClient::applyPolicy(std::vector<std::function<QCoro::Task<>()>> steps, bool all,
                                      std::optional<QString> revoked) {
    QPointer<DeskClient> guard(this);
    std::exception_ptr failure;
    try {
        co_await endRevoked(all, revoked);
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
        co_await reRegister();
    } catch (const std::exception& e) {
        if (guard) {
            error_ = QStringLiteral("Could not update the service: ") + userMessage(e);
        }
    }
    if (!guard) {
        co_return;
    }
    if (failure) {
        unattended_->error = QStringLiteral("Could not save the change: ") + userMessage(failure);
    }
    emit changed();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

std::function<QCoro::Task<>()> DeskClient::policySaver() {
    return [this]() -> QCoro::Task<> {
        if (!unattended_->policy.endpoint) {
            unattended_->policy.endpoint = endpoint();
        }
        co_await unattended_->store.savePolicy(unattended_->policy);
    };
}

QCoro::Task<> DeskClient::enableUnattended() {
    requirePolicyLoaded();
    recordConsent(unattended_->policy, QDateTime::currentDateTimeUtc());
    unattended_->policy.enabled = true;
    unattended_->policy.paused = false;
    unattended_->policy.endpoint = endpoint();
    std::vector<std::function<QCoro::Task<>()>> steps;
    if (unattended_->policy.startAtLogin) {
        steps.push_back([this]() -> QCoro::Task<> {
            unattended_->autostart.enable();
            co_return;
        });
    }
    steps.push_back(policySaver());
    auto applying = applyPolicy(std::move(steps), false, std::nullopt);
    co_await std::move(applying);
}

QCoro::Task<> DeskClient::disableUnattended() {
    if (unattended_->enrollAuth && !unattended_->enrollAuth->answered) {
        unattended_->enrollAuth->answered = true;
        sendAuthResult(*unattended_->enrollAuth, AuthOutcome::failure(QStringLiteral("unsupported")));
    }
    unattended_->enrollAuth.reset();
    unattended_->enrollCandidate.reset();
    unattended_->policy = UnattendedPolicy();
    unattended_->authenticator.lockout = LockoutState();
    unattended_->authenticator.codeLockout = LockoutState();
    unattended_->policyUnreadable = false;
    unattended_->error.clear();
    unattended_->policyRetries = 0;
    unattended_->policyRetryTimer.stop();
    std::vector<std::function<QCoro::Task<>()>> steps{
        [this]() -> QCoro::Task<> { co_await unattended_->store.wipe(); },
        [this]() -> QCoro::Task<> {
            unattended_->autostart.disable();
            co_return;
        }};
    auto applying = applyPolicy(std::move(steps), true, std::nullopt);
    co_await std::move(applying);
}

}  // namespace corvane
