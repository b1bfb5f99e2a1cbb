#pragma once
// The account as one desk client sees it: the service's sign-in configuration, the stored account
// of the current endpoint and its devices, signing in with an e-mailed code (and a two-step code),
// signing out, deleting the account, and the service's demand of a sign-in. Every tab has one; the
// hub's is the one the screens show, and a tab hands the service's demands to it.
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "account/account_state.h"
#include "core/errors.h"

namespace corvane {

class Account;

// What registering this desk again with the account credential sends.
struct AccountRegistration {
    QString name;
    QStringList capabilities;
    nlohmann::ordered_json body;
};

// What the desk client provides.
struct AccountPort {
    using Json = nlohmann::ordered_json;
    using milliseconds = std::chrono::milliseconds;

    // The hub's account; this one on the hub itself.
    std::function<Account&()> hub;
    std::function<QString()> endpoint;  // as configured
    std::function<milliseconds()> now;
    // One request to the service; a first-byte limit only where the usual one is too long.
    std::function<QCoro::Task<Json>(QByteArray method, QString path, std::optional<Json> body, ApiAuth auth,
                                    std::optional<milliseconds> firstByteLimit)>
        api;
    // The secure store; each throws KeyringUnavailable when it cannot be used.
    std::function<QCoro::Task<std::optional<QString>>(QString key)> keyringRead;
    std::function<QCoro::Task<>(QString key, QString value)> keyringWrite;
    std::function<QCoro::Task<>(QString key)> keyringRemove;

    // The signalling link.
    std::function<bool()> online;
    std::function<bool()> connecting;
    std::function<bool()> socketOpen;
    // Online, connecting, a reconnect scheduled or a session held through a loss of the service.
    std::function<bool()> connectedOrTrying;
    std::function<void()> stopReconnect;
    std::function<QCoro::Task<>(QString message, bool retry)> disconnect;
    // An automatic connect, not awaited.
    std::function<void()> connect;

    // The client's error line.
    std::function<QString()> error;
    std::function<void(const QString&)> setError;
    std::function<QString(const std::exception&)> connectErrorMessage;
    std::function<QString(std::exception_ptr)> readableError;

    // This desk's identity at the service.
    std::function<QString()> deviceToken;
    std::function<QString()> deviceId;
    std::function<QString()> identityKey;
    std::function<AccountRegistration()> registration;
    // Keeps a token the service rotated, in memory and in the secure store.
    std::function<QCoro::Task<>(QString token)> keepDeviceToken;
    std::function<void(const QString& name, const QStringList& capabilities)> registered;
    std::function<QCoro::Task<>()> forgetIdentity;
    // The next registration's notice says the desk ID changed because it was another account's.
    std::function<void()> markOtherAccount;
    // The service removed this desk with the account: the next connect registers a new one.
    std::function<QCoro::Task<>()> forgetDesk;
    // This desk was registered again with the account credential while online.
    std::function<QCoro::Task<>()> bound;
    // The device leaves its account without the account's help (its account credential expired,
    // or another account owns it): what the service keeps for it under the device token goes too.
    // Never fails.
    std::function<QCoro::Task<>(QString token, QString deviceId)> leaveAccount;
    // The account is gone from this desk: signed out, or a sign-in demanded.
    std::function<void()> accountGone;
    // A refresh that began at `startedAt` (on now()'s clock) listed the account's devices.
    std::function<void(const QList<AccountDevice>& devices, milliseconds startedAt)> devicesListed;
    // Ends this client's session, if it has one that is not ending already.
    std::function<QCoro::Task<>()> endOwnSession;
    // The configuration's "announcement" member; null when it had none.
    std::function<void(const Json*)> announcement;
    std::function<void()> changed;
};

class Account : public QObject {
public:
    using Json = nlohmann::ordered_json;
    using milliseconds = std::chrono::milliseconds;

    explicit Account(AccountPort port);

    // This client's own state; the screens read the hub's.
    const AccountState& state() const { return state_; }

    AccountsMode accountsMode() const;
    bool accountsOn() const;
    bool signedIn() const;
    std::optional<AccountInfo> account() const;
    QList<AccountDevice> accountDevices() const;
    bool signInBlocking() const;
    bool showSignIn() const;
    bool canSkipSignIn() const;
    // Whole seconds until a new e-mailed code may be asked for; 0 when it may be now.
    int signInResendWait() const;
    int deletionResendWait() const;
    // The sentence a sign-in or account screen shows for a failure.
    QString signInErrorText(const std::exception& error) const;
    // The credential a registration uses.
    ApiAuth registerAuth() const;

    // At start and after an endpoint change: the stored account, the configuration, the devices.
    QCoro::Task<> load();
    QCoro::Task<> loadAuthConfig(milliseconds firstByteLimit = milliseconds(12000));
    QCoro::Task<> loadStoredAccount();
    // The account and its devices from the service; a tab asks its hub.
    QCoro::Task<> refresh();
    // The service demands a sign-in (an answer "SIGN_IN_REQUIRED" or a "Signed out" close); a tab
    // hands it to its hub.
    void signInRequired(bool disconnectNow = true);
    // Connects again once sign-in no longer blocks, when a connect waited for it.
    void resumeAfterSignIn();
    // A connect waits for the sign-in.
    void waitForSignIn() { state_.resumeAfterSignIn = true; }
    // A new endpoint: no demand of a sign-in is known there yet.
    void clearSignInDemand();

    QCoro::Task<> startSignIn(QString email);
    QCoro::Task<> verifySignIn(QString code);
    // Takes the code as twoStepCode() gives it.
    QCoro::Task<> verifyTwoStep(QString code);
    void restartSignIn();
    void skipSignIn();
    void requestSignIn();
    // Registers this desk again with the account credential, so it becomes one of its devices.
    QCoro::Task<> bindAccount();

    QCoro::Task<> signOut();
    QCoro::Task<> requestDeletionCode();
    // The number of devices the service removed with the account.
    QCoro::Task<int> deleteAccount(QString code);
    void cancelDeletion();

private:
    const AccountState& shared() const;
    QString endpointKey() const;
    QCoro::Task<> forgetAccount();
    QCoro::Task<> signedIn(Json answer);
    // The device token a sign-out names, with its device id: the current ones, else the stored
    // identity's; none without a token.
    struct SignOutDevice {
        QString token;
        QString deviceId;
    };
    QCoro::Task<std::optional<SignOutDevice>> deviceForSignOut();
    // Asks the service to e-mail a code; the wait before the next ask goes to `resendAt`, also
    // when the service answers with a rate limit. None when this client went away meanwhile.
    QCoro::Task<std::optional<CodeChallenge>> askForCode(QString path, Json body, ApiAuth auth,
                                                         std::optional<milliseconds> AccountState::*resendAt);
    // Marks this desk as signing out until the returned token is dropped: a demand of a sign-in
    // meanwhile is the service's echo of the sign-out, not news for the user.
    std::shared_ptr<void> markSigningOut();

    AccountPort port_;
    AccountState state_;
};

}  // namespace corvane
