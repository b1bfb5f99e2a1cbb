// Leaving an account: signing this desk out, and deleting the account with an e-mailed code, after
// which this desk starts over as a new device.
#include <QPointer>

#include "account/account.h"
#include "account/account_texts.h"
#include "corvane/json/strict.h"

namespace corvane {

std::shared_ptr<void> Account::markSigningOut() {
    state_.signingOut = true;
    return std::shared_ptr<void>(nullptr, [account = QPointer<Account>(this)](void*) {
        if (account) {
            account->state_.signingOut = false;
        }
    });
}

QCoro::Task<std::optional<Account::SignOutDevice>> Account::deviceForSignOut() {
    SignOutDevice device{port_.deviceToken(), port_.deviceId()};
    if (!device.token.isEmpty()) {
        co_return device;
    }
    try {
        const std::optional<QString> stored = co_await port_.keyringRead(port_.identityKey());
        const QByteArray utf8 = stored.value_or(QString()).toUtf8();
        const auto record =
            json::parse(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), 64 * 1024);
        const auto token = record ? json::text(*record, "token", 4096) : std::nullopt;
        if (token && !token->empty()) {
            device.token = QString::fromStdString(*token);
            if (device.deviceId.isEmpty()) {
                const auto deviceId = json::text(*record, "deviceId", 4096);
                device.deviceId = QString::fromStdString(deviceId.value_or(""));
            }
            co_return device;
        }
    } catch (...) {
        // Without a token the service signs out the account credential alone.
    }
    co_return std::nullopt;
}

QCoro::Task<> Account::signOut() {
    if (!signedIn()) {
        co_return;
    }
    const bool wasConnected = port_.connectedOrTrying();
    QPointer<Account> guard(this);
    const std::optional<SignOutDevice> device = co_await deviceForSignOut();
    if (!guard) {
        co_return;
    }
    const std::shared_ptr<void> signingOut = markSigningOut();  // for the whole operation
    co_await port_.endOwnSession();
    if (!guard) {
        co_return;
    }
    Json body = Json::object();
    if (device) {
        body["deviceToken"] = device->token.toStdString();
    }
    bool credentialExpired = false;
    try {
        co_await port_.api("POST", QStringLiteral("/v1/auth/sign-out"), body, ApiAuth::Account, std::nullopt);
    } catch (const ApiError& error) {
        // A refused account credential is as good as signed out.
        if (error.code != QLatin1String("SIGN_IN_REQUIRED")) {
            throw;
        }
        credentialExpired = true;
    }
    if (!guard) {
        co_return;
    }
    if (credentialExpired && device) {
        // The service did not sign the device out with the account: it leaves on its own.
        co_await port_.leaveAccount(device->token, device->deviceId);
        if (!guard) {
            co_return;
        }
    }
    state_.signInRequired = true;
    state_.signInMessage.clear();
    state_.signInSkipped = false;
    port_.accountGone();
    state_.resumeAfterSignIn = wasConnected;
    port_.stopReconnect();
    co_await forgetAccount();
    if (!guard) {
        co_return;
    }
    if (port_.online() || port_.socketOpen()) {
        co_await port_.disconnect(QStringLiteral("Offline"), false);
    }
    port_.changed();
}

QCoro::Task<> Account::requestDeletionCode() {
    if (!accountsOn() || !signedIn()) {
        throw ApiError(401, QStringLiteral("SIGN_IN_REQUIRED"), signInToContinueText());
    }
    const Json body = Json::object();
    const std::optional<CodeChallenge> challenge = co_await askForCode(
        QStringLiteral("/v1/account/deletion-code"), body, ApiAuth::Account, &AccountState::deletionResendAt);
    if (!challenge) {
        co_return;
    }
    state_.deletionChallengeId = challenge->challengeId;
    port_.changed();
}

QCoro::Task<int> Account::deleteAccount(QString code) {
    if (!state_.deletionChallengeId) {
        throw ApiError(410, QStringLiteral("OTP_EXPIRED"), codeExpiredText());
    }
    const QString sent = *state_.deletionChallengeId;
    const bool wasConnected = port_.connectedOrTrying();
    QPointer<Account> guard(this);
    const std::shared_ptr<void> signingOut = markSigningOut();
    co_await port_.endOwnSession();
    if (!guard) {
        co_return 0;
    }
    const Json body = {{"challengeId", sent.toStdString()}, {"code", code.trimmed().toStdString()}};
    Json answer;
    try {
        answer =
            co_await port_.api("DELETE", QStringLiteral("/v1/account"), body, ApiAuth::Account, std::nullopt);
    } catch (const ApiError& error) {
        if (guard) {
            if (error.code == QLatin1String("OTP_EXPIRED") || attemptsLeftOf(error) == 0) {
                if (state_.deletionChallengeId == sent) {
                    state_.deletionChallengeId.reset();
                }
            } else if (error.code == QLatin1String("SIGN_IN_REQUIRED")) {
                state_.signInMessage = signInToContinueText();
            }
            port_.changed();
        }
        throw;
    }
    if (!guard) {
        co_return 0;
    }
    const auto devices = parseAccountDeletion(answer);
    if (!devices) {
        throw unreadableAnswerError();
    }
    state_.deletionChallengeId.reset();
    state_.deletionResendAt.reset();
    port_.stopReconnect();
    state_.resumeAfterSignIn = wasConnected;
    co_await forgetAccount();
    if (!guard) {
        co_return *devices;
    }
    state_.signInEmail.clear();
    co_await port_.forgetDesk();
    if (!guard) {
        co_return *devices;
    }
    state_.signInRequired = accountsMode() != AccountsMode::Optional;
    state_.signInSkipped = false;
    state_.signInMessage = accountDeletedNotice();
    if (port_.error() == signInToContinueText()) {
        port_.setError(QString());
    }
    if (port_.online() || port_.socketOpen()) {
        co_await port_.disconnect(QStringLiteral("Offline"), false);
    }
    if (guard) {
        port_.changed();
    }
    co_return *devices;
}

void Account::cancelDeletion() {
    state_.deletionChallengeId.reset();
    state_.deletionResendAt.reset();
    port_.changed();
}

}  // namespace corvane
