#pragma once
// The host's verifier of unattended sign-ins: device-key signatures over the transcript, the
// password (Argon2id on a worker) and the authenticator code, each under its lock-out. Failed
// passwords and codes are counted and saved before the outcome is given; a password or second
// factor replaced while it was being checked turns a success into "bad_credentials".
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QDateTime>

#include <nlohmann/json.hpp>

#include "unattended/auth_exchange.h"
#include "unattended/lockout.h"
#include "unattended/policy.h"

namespace corvane::unattended {

class UnattendedAuthenticator {
public:
    using PolicyRead = std::function<const UnattendedPolicy&()>;
    using Clock = std::function<QDateTime()>;
    using Save = std::function<QCoro::Task<>()>;

    UnattendedAuthenticator(PolicyRead policy, Clock clock, Save saveLockout, Save saveCodeLockout,
                            Save savePolicy);
    ~UnattendedAuthenticator();

    LockoutState lockout;      // failed passwords
    LockoutState codeLockout;  // wrong authenticator codes

    // None while the controller itself is locked; without "password" while everyone's password
    // sign-in is locked.
    QStringList methodsFor(const QString& controllerDeviceId, const QStringList& methods) const;
    LockStatus lockFor(const QString& controllerDeviceId) const;
    LockStatus codeLockFor(const QString& controllerDeviceId) const;

    // None when the response is not taken (already answered, or another nonce). Store failures
    // propagate.
    QCoro::Task<std::optional<AuthOutcome>> verify(std::shared_ptr<HostAuthSession> session,
                                                   nlohmann::ordered_json response,
                                                   std::optional<QString> transcript);
    // None when no code was requested or one was already taken. On a match the outcome is the
    // pending first-factor outcome.
    QCoro::Task<std::optional<AuthOutcome>> verifyCode(std::shared_ptr<HostAuthSession> session,
                                                       nlohmann::ordered_json code);

private:
    QCoro::Task<AuthOutcome> verifyPassword(std::shared_ptr<HostAuthSession> session,
                                            nlohmann::ordered_json password, QStringList capabilities);

    PolicyRead policy_;
    Clock clock_;
    Save saveLockout_;
    Save saveCodeLockout_;
    Save savePolicy_;
    // Lets a verification that outlives its authenticator stop instead of touching it.
    std::shared_ptr<bool> alive_;
};

}  // namespace corvane::unattended
