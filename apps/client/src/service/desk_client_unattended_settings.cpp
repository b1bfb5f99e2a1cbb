// The host's unattended settings: loading the device identity, the policy and the lock-outs at
// start, and the changes of the settings with what they do to running unattended sessions and to
// the desk's registration.
#include <QPointer>

#include "service/desk_client.h"
#include "service/unattended_access.h"
#include "service/wire/desk_ids.h"
#include "service/wire/user_message.h"
#include "unattended/encoding.h"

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
    std::optional<QString> problem;
    try {
        LoadedPolicy loaded = co_await keyringWait(unattended_->store.loadPolicy());
        LockoutState lockout = co_await keyringWait(unattended_->store.loadLockout());
        LockoutState codes = co_await keyringWait(unattended_->store.loadCodeLockout());
        if (!guard) {
            co_return;
        }
        if (loaded.problem) {
            // Unreadable stored settings stay as they are until the person turns unattended access
            // off: a save now would write a default over the trusted devices and the password.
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
            co_return;
        }
        problem =
            QStringLiteral(
                "Your unattended settings could not be read from secure storage (%1). They are kept as they "
                "are; Corvane tries again shortly.")
                .arg(userMessage(e));
    }
    if (problem) {
        unattended_->policy = UnattendedPolicy();
        unattended_->authenticator.lockout = LockoutState::failClosed();
        unattended_->authenticator.codeLockout = LockoutState::failClosed();
        unattended_->policyUnreadable = true;
        unattended_->error = *problem;
    } else {
        unattended_->policyUnreadable = false;
        unattended_->error.clear();
    }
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
    for (auto& step : steps) {
        try {
            co_await step();
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
        if (!guard) {
            co_return;
        }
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

namespace {

void recordConsent(UnattendedPolicy& policy) {
    if (policy.consentAt && policy.consentVersion && *policy.consentVersion > 2) {
        return;
    }
    policy.consentAt = QDateTime::currentDateTimeUtc();
    policy.consentVersion = 2;
}

}  // namespace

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
    recordConsent(unattended_->policy);
    unattended_->policy.enabled = true;
    unattended_->policy.paused = false;
    unattended_->policy.endpoint = endpoint();
    std::vector<std::function<QCoro::Task<>()>> steps{policySaver()};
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
    std::vector<std::function<QCoro::Task<>()>> steps{
        [this]() -> QCoro::Task<> { co_await unattended_->store.wipe(); }};
    auto applying = applyPolicy(std::move(steps), true, std::nullopt);
    co_await std::move(applying);
}

QCoro::Task<> DeskClient::setUnattendedPassword(QString password) {
    requirePolicyLoaded();
    QPointer<DeskClient> guard(this);
    const std::shared_ptr<const PasswordHash> hash = co_await PasswordHash::create(password);
    if (!guard) {
        co_return;
    }
    requirePolicyLoaded();
    const std::shared_ptr<const PasswordHash> replaced = unattended_->policy.password;
    unattended_->policy.password = hash;
    std::vector<std::function<QCoro::Task<>()>> steps{policySaver()};
    const std::optional<QString> revoked =
        replaced ? std::optional<QString>(QStringLiteral("password:") + replaced->id) : std::nullopt;
    auto applying = applyPolicy(std::move(steps), false, revoked);
    co_await std::move(applying);
}

QCoro::Task<> DeskClient::setPasswordCapabilities(QStringList capabilities) {
    requirePolicyLoaded();
    unattended_->policy.passwordCapabilities = capabilities;
    unattended_->policy.passwordFilesWithoutAsking = capabilities.contains(QStringLiteral("files.send"));
    const auto& password = unattended_->policy.password;
    std::vector<std::function<QCoro::Task<>()>> steps{policySaver()};
    const std::optional<QString> revoked =
        password ? std::optional<QString>(QStringLiteral("password:") + password->id) : std::nullopt;
    auto applying = applyPolicy(std::move(steps), false, revoked);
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
    std::vector<std::function<QCoro::Task<>()>> steps{policySaver()};
    auto applying = applyPolicy(std::move(steps), false, std::nullopt);
    co_await std::move(applying);
    co_return true;
}

}  // namespace corvane
