// Signing in to an account: an e-mailed code, then a two-step code when the account has two-step
// sign-in on; then the desk registers again with the account credential and becomes one of the
// account's devices.
#include "account/account_input.h"
#include "account/account_texts.h"
#include "core/quietly.h"
#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "presence/endpoints.h"

namespace corvane {

QCoro::Task<std::optional<CodeChallenge>> DeskClient::askForCode(
    QString path, Json body, ApiAuth auth, std::optional<milliseconds> AccountState::*resendAt) {
    QPointer<DeskClient> guard(this);
    Json answer;
    try {
        answer = co_await api("POST", path, body, auth);
    } catch (const ApiError& error) {
        if (const auto wait = rateLimitWait(error); guard && wait) {
            account_.*resendAt = now() + std::chrono::seconds(*wait);
            emit changed();
        }
        throw;
    }
    if (!guard) {
        co_return std::nullopt;
    }
    const std::optional<CodeChallenge> challenge = parseCodeChallenge(answer);
    if (!challenge) {
        throw unreadableAnswerError();
    }
    account_.*resendAt = now() + std::chrono::seconds(challenge->resendAfterSeconds);
    co_return challenge;
}

QCoro::Task<> DeskClient::startSignIn(QString email) {
    const QString address = normalizeEmail(email);
    if (!validEmail(address)) {
        throw ApiError(400, QStringLiteral("INVALID_EMAIL"), invalidEmailText());
    }
    const Json body = {{"email", address.toStdString()}};
    const std::optional<CodeChallenge> challenge = co_await askForCode(
        QStringLiteral("/v1/auth/email/start"), body, ApiAuth::None, &AccountState::signInResendAt);
    if (!challenge) {
        co_return;
    }
    account_.signInEmail = address;
    account_.signInChallengeId = challenge->challengeId;
    account_.codeSent = true;
    emit changed();
}

QCoro::Task<> DeskClient::verifySignIn(QString code) {
    if (!account_.signInChallengeId) {
        throw ApiError(410, QStringLiteral("OTP_EXPIRED"), codeExpiredText());
    }
    const QString sent = *account_.signInChallengeId;
    const Json body = {
        {"challengeId", sent.toStdString()}, {"code", code.trimmed().toStdString()}, {"client", "native"}};
    QPointer<DeskClient> guard(this);
    Json answer;
    std::optional<ApiError> refused;
    try {
        answer = co_await api("POST", QStringLiteral("/v1/auth/email/verify"), body, ApiAuth::None);
    } catch (const ApiError& error) {
        refused = error;
    }
    if (!guard) {
        co_return;
    }
    if (refused) {
        if (auto twoStep = twoStepChallengeOf(*refused)) {
            if (account_.signInChallengeId == sent) {
                account_.signInChallengeId.reset();
            }
            account_.codeSent = false;
            account_.twoStepChallengeId = *twoStep;
            account_.twoStepPending = true;
            account_.signInMessage.clear();
            emit changed();
            co_return;
        }
        const bool spent = refused->code == QLatin1String("OTP_EXPIRED") || attemptsLeftOf(*refused) == 0;
        if (spent) {
            // Only a new code helps now.
            if (account_.signInChallengeId == sent) {
                account_.signInChallengeId.reset();
            }
            emit changed();
        }
        throw *refused;
    }
    co_await signedIn(answer);
}

QCoro::Task<> DeskClient::verifyTwoStep(QString code) {
    if (!account_.twoStepChallengeId) {
        throw ApiError(410, QStringLiteral("TWO_STEP_EXPIRED"), twoStepExpiredText());
    }
    const QString sent = *account_.twoStepChallengeId;
    const Json body = {{"challengeId", sent.toStdString()}, {"code", code.toStdString()}};
    QPointer<DeskClient> guard(this);
    Json answer;
    try {
        answer = co_await api("POST", QStringLiteral("/v1/auth/two-step/verify"), body, ApiAuth::None);
    } catch (const ApiError& error) {
        if (guard && twoStepSpent(error) && account_.twoStepChallengeId == sent) {
            // Back to the e-mail step, told why.
            account_.twoStepChallengeId.reset();
            account_.twoStepPending = false;
            account_.signInMessage = twoStepErrorText(error);
            emit changed();
        }
        throw;
    }
    if (!guard) {
        co_return;
    }
    account_.twoStepChallengeId.reset();
    account_.twoStepPending = false;
    co_await signedIn(answer);
}

QCoro::Task<> DeskClient::signedIn(Json answer) {
    const auto token = json::text(answer, "accountToken", 4096);
    const Json* account = json::object(answer, "account");
    const auto info = account != nullptr ? parseAccountInfo(*account) : std::nullopt;
    if (!token || token->empty() || !info) {
        throw unreadableAnswerError();
    }
    const QString key = endpointKey(identity().endpoint);
    account_.signInChallengeId.reset();
    account_.codeSent = false;
    account_.signInResendAt.reset();
    account_.accountToken = QString::fromStdString(*token);
    account_.accountInfo = info;
    account_.accountEndpoint = key;
    account_.accountDeviceList.clear();
    account_.signInEmail = info->email;
    account_.signInRequired = false;
    account_.signInSkipped = false;
    account_.signInMessage.clear();
    if (error_ == signInToContinueText()) {
        error_.clear();
    }
    emit changed();

    QPointer<DeskClient> guard(this);
    try {
        co_await keyringWrite(accountStorageKey(key), encodeStoredAccount(account_.accountToken, *info));
    } catch (const KeyringUnavailable& failure) {
        // The sign-in holds for this run; the next start asks again.
        if (guard) {
            error_ = QString::fromUtf8(failure.what());
            emit changed();
        }
    }
    if (!guard) {
        co_return;
    }
    quietly(refreshAccount());
    if (account_.resumeAfterSignIn) {
        resumeAfterSignIn();
    } else if (link_.online) {
        co_await bindAccount();
    }
}

QCoro::Task<> DeskClient::bindAccount() {
    const QString name = identity().deviceName;
    const QStringList capabilities = localCapabilities();
    const Json body =
        registerBody(name, capabilities, identity().deviceId, identity().deviceToken, advertiseUnattended());
    QPointer<DeskClient> guard(this);
    std::exception_ptr failure;
    try {
        const Json answer =
            co_await api("POST", QStringLiteral("/v1/devices/register"), body, ApiAuth::Account);
        if (auto token = json::text(answer, "token", 4096); token && guard) {
            identity().deviceToken = QString::fromStdString(*token);
            co_await keepIdentity(identity().deviceId, identity().deviceToken);
        }
        if (guard) {
            registered(name, capabilities, ApiAuth::Account);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || !failure) {
        co_return;
    }
    std::optional<ApiError> refused;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& error) {
        refused = error;
    } catch (...) {
    }
    if (refused && refused->code == QLatin1String("DEVICE_OTHER_ACCOUNT")) {
        // The service's wake-on-LAN target of the old device is left for the wake-on-LAN feature.
        co_await disconnect(QStringLiteral("Offline"), false);
        if (!guard) {
            co_return;
        }
        co_await forgetIdentity();
        if (!guard) {
            co_return;
        }
        identity().otherAccount = true;  // the next registration's notice says why the ID changed
        connect(true);
        co_return;
    }
    error_ = refused ? signInErrorText(*refused) : readableError(failure);
    emit changed();
}

void DeskClient::restartSignIn() {
    account_.signInChallengeId.reset();
    account_.codeSent = false;
    account_.twoStepChallengeId.reset();
    account_.twoStepPending = false;
    account_.signInResendAt.reset();
    emit changed();
}

void DeskClient::skipSignIn() {
    if (!canSkipSignIn()) {
        return;
    }
    account_.signInSkipped = true;
    emit changed();
    resumeAfterSignIn();
}

void DeskClient::requestSignIn() {
    account_.signInSkipped = false;
    emit changed();
}

}  // namespace corvane
