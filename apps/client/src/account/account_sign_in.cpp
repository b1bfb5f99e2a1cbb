// Signing in to an account: an e-mailed code, then a two-step code when the account has two-step
// sign-in on; then the desk registers again with the account credential and becomes one of the
// account's devices.
#include <QPointer>

#include "account/account.h"
#include "account/account_input.h"
#include "account/account_texts.h"
#include "core/quietly.h"
#include "corvane/json/strict.h"

namespace corvane {

QCoro::Task<std::optional<CodeChallenge>> Account::askForCode(
    QString path, Json body, ApiAuth auth, std::optional<milliseconds> AccountState::*resendAt) {
    QPointer<Account> guard(this);
    Json answer;
    try {
        answer = co_await port_.api("POST", path, body, auth, std::nullopt);
    } catch (const ApiError& error) {
        if (const auto wait = rateLimitWait(error); guard && wait) {
            state_.*resendAt = port_.now() + std::chrono::seconds(*wait);
            port_.changed();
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
    state_.*resendAt = port_.now() + std::chrono::seconds(challenge->resendAfterSeconds);
    co_return challenge;
}

QCoro::Task<> Account::startSignIn(QString email) {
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
    state_.signInEmail = address;
    state_.signInChallengeId = challenge->challengeId;
    state_.codeSent = true;
    port_.changed();
}

QCoro::Task<> Account::verifySignIn(QString code) {
    if (!state_.signInChallengeId) {
        throw ApiError(410, QStringLiteral("OTP_EXPIRED"), codeExpiredText());
    }
    const QString sent = *state_.signInChallengeId;
    const Json body = {
        {"challengeId", sent.toStdString()}, {"code", code.trimmed().toStdString()}, {"client", "native"}};
    QPointer<Account> guard(this);
    Json answer;
    std::optional<ApiError> refused;
    try {
        answer = co_await port_.api("POST", QStringLiteral("/v1/auth/email/verify"), body, ApiAuth::None,
                                    std::nullopt);
    } catch (const ApiError& error) {
        refused = error;
    }
    if (!guard) {
        co_return;
    }
    if (refused) {
        if (auto twoStep = twoStepChallengeOf(*refused)) {
            if (state_.signInChallengeId == sent) {
                state_.signInChallengeId.reset();
            }
            state_.codeSent = false;
            state_.twoStepChallengeId = *twoStep;
            state_.twoStepPending = true;
            state_.signInMessage.clear();
            port_.changed();
            co_return;
        }
        const bool spent = refused->code == QLatin1String("OTP_EXPIRED") || attemptsLeftOf(*refused) == 0;
        if (spent) {
            // Only a new code helps now.
            if (state_.signInChallengeId == sent) {
                state_.signInChallengeId.reset();
            }
            port_.changed();
        }
        throw *refused;
    }
    co_await signedIn(answer);
}

QCoro::Task<> Account::verifyTwoStep(QString code) {
    if (!state_.twoStepChallengeId) {
        throw ApiError(410, QStringLiteral("TWO_STEP_EXPIRED"), twoStepExpiredText());
    }
    const QString sent = *state_.twoStepChallengeId;
    const Json body = {{"challengeId", sent.toStdString()}, {"code", code.toStdString()}};
    QPointer<Account> guard(this);
    Json answer;
    try {
        answer = co_await port_.api("POST", QStringLiteral("/v1/auth/two-step/verify"), body, ApiAuth::None,
                                    std::nullopt);
    } catch (const ApiError& error) {
        if (guard && twoStepSpent(error) && state_.twoStepChallengeId == sent) {
            // Back to the e-mail step, told why.
            state_.twoStepChallengeId.reset();
            state_.twoStepPending = false;
            state_.signInMessage = twoStepErrorText(error);
            port_.changed();
        }
        throw;
    }
    if (!guard) {
        co_return;
    }
    state_.twoStepChallengeId.reset();
    state_.twoStepPending = false;
    co_await signedIn(answer);
}

QCoro::Task<> Account::signedIn(Json answer) {
    const auto token = json::text(answer, "accountToken", 4096);
    const Json* account = json::object(answer, "account");
    const auto info = account != nullptr ? parseAccountInfo(*account) : std::nullopt;
    if (!token || token->empty() || !info) {
        throw unreadableAnswerError();
    }
    const QString key = endpointKey();
    state_.signInChallengeId.reset();
    state_.codeSent = false;
    state_.signInResendAt.reset();
    state_.accountToken = QString::fromStdString(*token);
    state_.accountInfo = info;
    state_.accountEndpoint = key;
    state_.accountDeviceList.clear();
    state_.signInEmail = info->email;
    state_.signInRequired = false;
    state_.signInSkipped = false;
    state_.signInMessage.clear();
    if (port_.error() == signInToContinueText()) {
        port_.setError(QString());
    }
    port_.changed();

    QPointer<Account> guard(this);
    try {
        co_await port_.keyringWrite(accountStorageKey(key), encodeStoredAccount(state_.accountToken, *info));
    } catch (const KeyringUnavailable& failure) {
        // The sign-in holds for this run; the next start asks again.
        if (guard) {
            port_.setError(QString::fromUtf8(failure.what()));
            port_.changed();
        }
    }
    if (!guard) {
        co_return;
    }
    quietly(refresh());
    if (state_.resumeAfterSignIn) {
        resumeAfterSignIn();
    } else if (port_.online()) {
        co_await bindAccount();
    }
}

QCoro::Task<> Account::bindAccount() {
    const AccountRegistration registration = port_.registration();
    QPointer<Account> guard(this);
    std::exception_ptr failure;
    try {
        const Json answer = co_await port_.api("POST", QStringLiteral("/v1/devices/register"),
                                               registration.body, ApiAuth::Account, std::nullopt);
        if (auto token = json::text(answer, "token", 4096); token && guard) {
            co_await port_.keepDeviceToken(QString::fromStdString(*token));
        }
        if (guard) {
            port_.registered(registration.name, registration.capabilities);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    if (!failure) {
        if (port_.online()) {
            co_await port_.bound();
        }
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
        if (const QString token = port_.deviceToken(); !token.isEmpty()) {
            co_await port_.leaveAccount(token, port_.deviceId());
            if (!guard) {
                co_return;
            }
        }
        co_await port_.disconnect(QStringLiteral("Offline"), false);
        if (!guard) {
            co_return;
        }
        co_await port_.forgetIdentity();
        if (!guard) {
            co_return;
        }
        port_.markOtherAccount();
        port_.connect();
        co_return;
    }
    port_.setError(refused ? signInErrorText(*refused) : port_.readableError(failure));
    port_.changed();
}

void Account::restartSignIn() {
    state_.signInChallengeId.reset();
    state_.codeSent = false;
    state_.twoStepChallengeId.reset();
    state_.twoStepPending = false;
    state_.signInResendAt.reset();
    port_.changed();
}

void Account::skipSignIn() {
    if (!canSkipSignIn()) {
        return;
    }
    state_.signInSkipped = true;
    port_.changed();
    resumeAfterSignIn();
}

void Account::requestSignIn() {
    state_.signInSkipped = false;
    port_.changed();
}

}  // namespace corvane
