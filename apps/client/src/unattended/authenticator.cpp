#include "unattended/authenticator.h"

#include "core/errors.h"
#include "unattended/encoding.h"
#include "unattended/transcript.h"

namespace corvane::unattended {

using Json = nlohmann::ordered_json;

namespace {

void checkAlive(const std::shared_ptr<bool>& alive) {
    if (!*alive) {
        throw StateError(QStringLiteral("The session ended"));
    }
}

std::optional<QString> textMember(const Json& message, const char* key) {
    const auto it = message.find(key);
    if (it == message.end() || !it->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(it->get<std::string>());
}

}  // namespace

UnattendedAuthenticator::UnattendedAuthenticator(PolicyRead policy, Clock clock, Save saveLockout,
                                                 Save saveCodeLockout, Save savePolicy)
    : policy_(std::move(policy)),
      clock_(std::move(clock)),
      saveLockout_(std::move(saveLockout)),
      saveCodeLockout_(std::move(saveCodeLockout)),
      savePolicy_(std::move(savePolicy)),
      alive_(std::make_shared<bool>(true)) {}

UnattendedAuthenticator::~UnattendedAuthenticator() {
    *alive_ = false;
}

QStringList UnattendedAuthenticator::methodsFor(const QString& controllerDeviceId,
                                                const QStringList& methods) const {
    const QDateTime now = clock_();
    if (lockout.check(controllerDeviceId, now, /*password=*/false).locked) {
        return {};
    }
    if (lockout.check(controllerDeviceId, now, /*password=*/true).locked) {
        QStringList without = methods;
        without.removeAll(QStringLiteral("password"));
        return without;
    }
    return methods;
}

LockStatus UnattendedAuthenticator::lockFor(const QString& controllerDeviceId) const {
    return lockout.check(controllerDeviceId, clock_());
}

LockStatus UnattendedAuthenticator::codeLockFor(const QString& controllerDeviceId) const {
    return codeLockout.check(controllerDeviceId, clock_());
}

QCoro::Task<std::optional<AuthOutcome>> UnattendedAuthenticator::verify(
    std::shared_ptr<HostAuthSession> session, Json response, std::optional<QString> transcript) {
    if (session->answered || textMember(response, "nonce") != session->nonce) {
        co_return std::nullopt;
    }
    session->answered = true;
    if (session->expired(clock_())) {
        co_return AuthOutcome::failure(QStringLiteral("timeout"));
    }
    const std::optional<QString> method = textMember(response, "method");
    if (!method || !session->methods.contains(*method)) {
        co_return AuthOutcome::failure(QStringLiteral("unsupported"));
    }
    const Json publicKey = response.value("publicKey", Json());
    const Json signature = response.value("signature", Json());
    if (session->purpose == QLatin1String("enroll")) {
        if (*method != QLatin1String("device-key") || !transcript) {
            co_return AuthOutcome::failure(QStringLiteral("unsupported"));
        }
        if (!verifyTranscript(publicKey, signature, *transcript)) {
            co_return AuthOutcome::failure(QStringLiteral("bad_credentials"));
        }
        AuthOutcome outcome{true};
        outcome.key = QStringLiteral("enroll:") + session->controllerDeviceId;
        outcome.publicKey = textMember(response, "publicKey");
        co_return outcome;
    }
    const bool password = *method == QLatin1String("password");
    const LockStatus lock = lockout.check(session->controllerDeviceId, clock_(), password);
    if (lock.locked) {
        co_return AuthOutcome::lockedOut(lock.seconds);
    }
    const UnattendedPolicy& policy = policy_();
    if (!policy.enabled || !transcript) {
        co_return AuthOutcome::failure(QStringLiteral("unsupported"));
    }
    if (!password) {
        const TrustedDevice* grant = policy.grantFor(session->controllerDeviceId);
        const auto offered = decodeBase64Url(publicKey, 32);
        const auto pinned = grant != nullptr ? decodeBase64Url(QString(grant->publicKey), 32) : std::nullopt;
        if (grant == nullptr || !offered || !pinned || !constantTimeEqual(*offered, *pinned)) {
            co_return AuthOutcome::failure(QStringLiteral("not_trusted"));
        }
        if (!verifyTranscript(publicKey, signature, *transcript)) {
            co_return AuthOutcome::failure(QStringLiteral("bad_credentials"));
        }
        AuthOutcome outcome{true};
        outcome.key = QStringLiteral("device:") + session->controllerDeviceId;
        outcome.capabilities = grant->capabilities;
        co_return outcome;
    }
    if (!policy.password) {
        co_return AuthOutcome::failure(QStringLiteral("unsupported"));
    }
    auto checking = verifyPassword(session, response.value("password", Json()), policy.passwordCapabilities);
    co_return co_await std::move(checking);
}

QCoro::Task<AuthOutcome> UnattendedAuthenticator::verifyPassword(std::shared_ptr<HostAuthSession> session,
                                                                 Json password, QStringList capabilities) {
    const std::shared_ptr<bool> alive = alive_;
    const std::shared_ptr<const PasswordHash> record = policy_().password;
    bool right = false;
    if (password.is_string()) {
        right = co_await record->verify(QString::fromStdString(password.get<std::string>()));
        checkAlive(alive);
    }
    const QDateTime now = clock_();
    const QString& controller = session->controllerDeviceId;
    if (right) {
        lockout.recordSuccess(controller, now);
        co_await saveLockout_();
        checkAlive(alive);
        if (policy_().password != record) {
            co_return AuthOutcome::failure(QStringLiteral("bad_credentials"));
        }
        AuthOutcome outcome{true};
        outcome.key = QStringLiteral("password:") + record->id;
        outcome.capabilities = capabilities;
        co_return outcome;
    }
    lockout.recordFailure(controller, now, session->controllerName);
    co_await saveLockout_();
    checkAlive(alive);
    const LockStatus lock = lockout.check(controller, clock_());
    if (lock.locked) {
        co_return AuthOutcome::lockedOut(lock.seconds);
    }
    AuthOutcome outcome = AuthOutcome::failure(QStringLiteral("bad_credentials"));
    outcome.remaining = lockout.remaining(controller, clock_());
    co_return outcome;
}

QCoro::Task<std::optional<AuthOutcome>> UnattendedAuthenticator::verifyCode(
    std::shared_ptr<HostAuthSession> session, Json code) {
    if (!session->codeRequested || session->codeAnswered) {
        co_return std::nullopt;
    }
    session->codeAnswered = true;
    const std::shared_ptr<bool> alive = alive_;
    QDateTime now = clock_();
    if (session->codeDeadline && now >= *session->codeDeadline) {
        co_return AuthOutcome::failure(QStringLiteral("timeout"));
    }
    const QString& controller = session->controllerDeviceId;
    const LockStatus lock = codeLockout.check(controller, now);
    if (lock.locked) {
        co_return AuthOutcome::lockedOut(lock.seconds);
    }
    const std::shared_ptr<TotpConfig> totp = policy_().totp;
    const std::optional<QByteArray> secret = totp ? totp->secretBytes() : std::nullopt;
    if (!policy_().enabled || !secret || !session->pending) {
        co_return AuthOutcome::failure(QStringLiteral("unsupported"));
    }
    const std::optional<std::int64_t> step = Totp::matchStep(*secret, code, now, totp->lastStep);
    if (!step) {
        codeLockout.recordFailure(controller, now, session->controllerName);
        co_await saveCodeLockout_();
        checkAlive(alive);
        now = clock_();
        const LockStatus after = codeLockout.check(controller, now);
        if (after.locked) {
            co_return AuthOutcome::lockedOut(after.seconds);
        }
        AuthOutcome outcome = AuthOutcome::failure(QStringLiteral("bad_credentials"));
        outcome.remaining = codeLockout.remaining(controller, now);
        co_return outcome;
    }
    totp->lastStep = *step;
    codeLockout.recordSuccess(controller, now);
    co_await saveCodeLockout_();
    checkAlive(alive);
    co_await savePolicy_();
    checkAlive(alive);
    if (policy_().totp != totp) {
        co_return AuthOutcome::failure(QStringLiteral("bad_credentials"));
    }
    co_return *session->pending;
}

}  // namespace corvane::unattended
