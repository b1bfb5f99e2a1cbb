// Leaving an account: signing this desk out, and deleting the account with an e-mailed code, after
// which this desk starts over as a new device.
#include "account/account_texts.h"
#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "platform/preferences.h"
#include "presence/endpoints.h"

namespace corvane {

std::shared_ptr<void> DeskClient::markSigningOut() {
    account_.signingOut = true;
    return std::shared_ptr<void>(nullptr, [client = QPointer<DeskClient>(this)](void*) {
        if (client) {
            client->account_.signingOut = false;
        }
    });
}

QCoro::Task<std::optional<QString>> DeskClient::deviceTokenForSignOut() {
    if (!identity_.deviceToken.isEmpty()) {
        co_return identity_.deviceToken;
    }
    try {
        const std::optional<QString> stored = co_await keyringRead(identityKey());
        const QByteArray utf8 = stored.value_or(QString()).toUtf8();
        const auto record =
            json::parse(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), 64 * 1024);
        const auto token = record ? json::text(*record, "token", 4096) : std::nullopt;
        if (token && !token->empty()) {
            co_return QString::fromStdString(*token);
        }
    } catch (...) {
        // Without a token the service signs out the account credential alone.
    }
    co_return std::nullopt;
}

QCoro::Task<> DeskClient::endOwnSession() {
    if (!hasSession() || ending()) {
        co_return;
    }
    const QString reason = ownStopCode();
    const EndOptions options;
    co_await end(reason, options);
}

QCoro::Task<> DeskClient::signOut() {
    if (!signedIn()) {
        co_return;
    }
    const bool wasConnected = connectedOrTrying();
    QPointer<DeskClient> guard(this);
    const std::optional<QString> token = co_await deviceTokenForSignOut();
    if (!guard) {
        co_return;
    }
    const std::shared_ptr<void> signingOut = markSigningOut();  // for the whole operation
    co_await endOwnSession();
    if (!guard) {
        co_return;
    }
    Json body = Json::object();
    if (token) {
        body["deviceToken"] = token->toStdString();
    }
    try {
        co_await api("POST", QStringLiteral("/v1/auth/sign-out"), body, ApiAuth::Account);
    } catch (const ApiError& error) {
        // A refused account credential is as good as signed out. (Removing this desk's wake-on-LAN
        // target at the service with the device token belongs here, with the wake-on-LAN feature.)
        if (error.code != QLatin1String("SIGN_IN_REQUIRED")) {
            throw;
        }
    }
    if (!guard) {
        co_return;
    }
    account_.signInRequired = true;
    account_.signInMessage.clear();
    account_.signInSkipped = false;
    account_.resumeAfterSignIn = wasConnected;
    link_.reconnectTimer.stop();
    co_await forgetAccount();
    if (!guard) {
        co_return;
    }
    if (link_.online || link_.socket != nullptr) {
        co_await disconnect(QStringLiteral("Offline"), false);
    }
    emit changed();
}

QCoro::Task<> DeskClient::requestDeletionCode() {
    if (!accountsOn() || !signedIn()) {
        throw ApiError(401, QStringLiteral("SIGN_IN_REQUIRED"), signInToContinueText());
    }
    const Json body = Json::object();
    const std::optional<CodeChallenge> challenge = co_await askForCode(
        QStringLiteral("/v1/account/deletion-code"), body, ApiAuth::Account, &AccountState::deletionResendAt);
    if (!challenge) {
        co_return;
    }
    account_.deletionChallengeId = challenge->challengeId;
    emit changed();
}

QCoro::Task<int> DeskClient::deleteAccount(QString code) {
    if (!account_.deletionChallengeId) {
        throw ApiError(410, QStringLiteral("OTP_EXPIRED"), codeExpiredText());
    }
    const QString sent = *account_.deletionChallengeId;
    const bool wasConnected = connectedOrTrying();
    QPointer<DeskClient> guard(this);
    const std::shared_ptr<void> signingOut = markSigningOut();
    co_await endOwnSession();
    if (!guard) {
        co_return 0;
    }
    const Json body = {{"challengeId", sent.toStdString()}, {"code", code.trimmed().toStdString()}};
    Json answer;
    try {
        answer = co_await api("DELETE", QStringLiteral("/v1/account"), body, ApiAuth::Account);
    } catch (const ApiError& error) {
        if (guard) {
            if (error.code == QLatin1String("OTP_EXPIRED") || attemptsLeftOf(error) == 0) {
                if (account_.deletionChallengeId == sent) {
                    account_.deletionChallengeId.reset();
                }
            } else if (error.code == QLatin1String("SIGN_IN_REQUIRED")) {
                account_.signInMessage = signInToContinueText();
            }
            emit changed();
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
    account_.deletionChallengeId.reset();
    account_.deletionResendAt.reset();
    link_.reconnectTimer.stop();
    account_.resumeAfterSignIn = wasConnected;
    co_await forgetAccount();
    if (!guard) {
        co_return *devices;
    }
    account_.signInEmail.clear();
    co_await forgetDesk();
    if (!guard) {
        co_return *devices;
    }
    account_.signInRequired = accountsMode() != AccountsMode::Optional;
    account_.signInSkipped = false;
    account_.signInMessage = accountDeletedNotice();
    if (error_ == signInToContinueText()) {
        error_.clear();
    }
    if (link_.online || link_.socket != nullptr) {
        co_await disconnect(QStringLiteral("Offline"), false);
    }
    if (guard) {
        emit changed();
    }
    co_return *devices;
}

QCoro::Task<> DeskClient::forgetDesk() {
    // The service removed the devices with the account: the next connect registers a new desk.
    co_await forgetIdentity();
    identity_.reRegistered = false;
    identity_.otherAccount = false;
    identity_.deviceToken.clear();
    identity_.deviceId.clear();
    identity_.publicId.clear();
    identity_.storedPublicId.reset();
    identity_.storedPublicIdEndpoint.reset();
    try {
        preferences_.remove(QStringLiteral("publicId"));
        preferences_.remove(QStringLiteral("publicIdEndpoint"));
    } catch (const platform::PreferencesError&) {
        // The stored desk ID belongs to no endpoint's identity any more; it is replaced at the
        // next registration.
    }
}

void DeskClient::cancelDeletion() {
    account_.deletionChallengeId.reset();
    account_.deletionResendAt.reset();
    emit changed();
}

}  // namespace corvane
