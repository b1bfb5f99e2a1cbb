// The account component's place in the desk client: its port, the forwards of the screens' calls,
// and what leaving an account asks of the session and the identity.
#include "account/account.h"
#include "desk/desk_client.h"
#include "platform/preferences.h"
#include "presence/retryable.h"
#include "wire/endpoint.h"
#include "wire/endpoints.h"

namespace corvane {

void DeskClient::setUpAccount() {
    account_ = std::make_unique<Account>(AccountPort{
        .hub = [this]() -> Account& { return *hub()->account_; },
        .endpoint = [this] { return identity().endpoint; },
        .now = [this] { return now(); },
        .api =
            [this](QByteArray method, QString path, std::optional<Json> body, ApiAuth auth,
                   std::optional<milliseconds> firstByteLimit) {
                return firstByteLimit
                           ? apiAs(std::move(method), std::move(path), std::move(body), auth, *firstByteLimit)
                           : api(std::move(method), std::move(path), std::move(body), auth);
            },
        .keyringRead = [this](QString key) { return keyringRead(std::move(key)); },
        .keyringWrite = [this](QString key,
                               QString value) { return keyringWrite(std::move(key), std::move(value)); },
        .keyringRemove = [this](QString key) { return keyringRemove(std::move(key)); },
        .online = [this] { return link().online; },
        .connecting = [this] { return link().connecting; },
        .socketOpen = [this] { return signaling_.socketOpen(); },
        .connectedOrTrying =
            [this] {
                return link().online || link().connecting || signaling_.socketOpen() ||
                       reconnectScheduled() || anySessionHeld();
            },
        .stopReconnect = [this] { stopReconnect(); },
        .disconnect = [this](QString message, bool retry) { return disconnect(std::move(message), retry); },
        .connect = [this] { connect(true); },
        .error = [this] { return error_; },
        .setError = [this](const QString& text) { error_ = text; },
        .connectErrorMessage = [this](const std::exception& error) { return connectErrorMessage(error); },
        .readableError = [this](std::exception_ptr failure) { return readableError(std::move(failure)); },
        .deviceToken = [this] { return identity().deviceToken; },
        .deviceId = [this] { return identity().deviceId; },
        .identityKey = [this] { return identityKey(); },
        .registration =
            [this] {
                const QString name = identity().deviceName;
                const QStringList capabilities = localCapabilities();
                return AccountRegistration{name, capabilities,
                                           registerBody(name, capabilities, identity().deviceId,
                                                        identity().deviceToken, advertiseUnattended())};
            },
        .keepDeviceToken =
            [this](QString token) {
                identity().deviceToken = std::move(token);
                return keepIdentity(identity().deviceId, identity().deviceToken);
            },
        .registered =
            [this](const QString& name, const QStringList& capabilities) {
                registered(name, capabilities, ApiAuth::Account);
            },
        .forgetIdentity = [this] { return forgetIdentity(); },
        .markOtherAccount = [this] { identity().otherAccount = true; },
        .forgetDesk = [this] { return forgetDesk(); },
        .bound = [this] { return wakeBound(); },
        .leaveAccount = [this](
                            QString token,
                            QString deviceId) { return deleteWolOf(std::move(token), std::move(deviceId)); },
        .accountGone = [this] { wakeOnLan().onSignedOut(); },
        .devicesListed = [this](const QList<AccountDevice>& devices,
                                milliseconds startedAt) { wakeDevicesListed(devices, startedAt); },
        .endOwnSession = [this] { return endOwnSession(); },
        .announcement = [this](const Json* value) { announcementFromConfig(value); },
        .changed = [this] { emit changed(); },
    });
}

const AccountState& DeskClient::accountState() const {
    return hub()->account_->state();
}
AccountsMode DeskClient::accountsMode() const {
    return account_->accountsMode();
}
bool DeskClient::accountsOn() const {
    return account_->accountsOn();
}
bool DeskClient::signedIn() const {
    return account_->signedIn();
}
std::optional<AccountInfo> DeskClient::account() const {
    return account_->account();
}
QList<AccountDevice> DeskClient::accountDevices() const {
    return account_->accountDevices();
}
bool DeskClient::signInBlocking() const {
    return account_->signInBlocking();
}
bool DeskClient::showSignIn() const {
    return account_->showSignIn();
}
bool DeskClient::canSkipSignIn() const {
    return account_->canSkipSignIn();
}
int DeskClient::signInResendWait() const {
    return account_->signInResendWait();
}
int DeskClient::deletionResendWait() const {
    return account_->deletionResendWait();
}
QCoro::Task<> DeskClient::loadAccount() {
    return account_->load();
}
QCoro::Task<> DeskClient::startSignIn(QString email) {
    return account_->startSignIn(std::move(email));
}
QCoro::Task<> DeskClient::verifySignIn(QString code) {
    return account_->verifySignIn(std::move(code));
}
QCoro::Task<> DeskClient::verifyTwoStep(QString code) {
    return account_->verifyTwoStep(std::move(code));
}
void DeskClient::restartSignIn() {
    account_->restartSignIn();
}
void DeskClient::skipSignIn() {
    account_->skipSignIn();
}
void DeskClient::requestSignIn() {
    account_->requestSignIn();
}
QCoro::Task<> DeskClient::refreshAccount() {
    return account_->refresh();
}
QCoro::Task<> DeskClient::signOut() {
    return account_->signOut();
}
QCoro::Task<> DeskClient::requestDeletionCode() {
    return account_->requestDeletionCode();
}
QCoro::Task<int> DeskClient::deleteAccount(QString code) {
    return account_->deleteAccount(std::move(code));
}
void DeskClient::cancelDeletion() {
    account_->cancelDeletion();
}
QString DeskClient::signInErrorText(const std::exception& error) const {
    return account_->signInErrorText(error);
}

ApiAuth DeskClient::registerAuth() const {
    return account_->registerAuth();
}
void DeskClient::signInRequired(bool disconnectNow) {
    account_->signInRequired(disconnectNow);
}
void DeskClient::resumeAfterSignIn() {
    account_->resumeAfterSignIn();
}
void DeskClient::waitForSignIn() {
    account_->waitForSignIn();
}
void DeskClient::clearSignInDemand() {
    account_->clearSignInDemand();
}
QCoro::Task<> DeskClient::loadAuthConfig(milliseconds firstByteLimit) {
    return account_->loadAuthConfig(firstByteLimit);
}
QCoro::Task<> DeskClient::loadStoredAccount() {
    return account_->loadStoredAccount();
}
QCoro::Task<> DeskClient::bindAccount() {
    return account_->bindAccount();
}

QCoro::Task<> DeskClient::endOwnSession() {
    if (!hasSession() || ending()) {
        co_return;
    }
    const QString reason = ownStopCode();
    const EndOptions options;
    co_await end(reason, options);
}

QCoro::Task<> DeskClient::forgetDesk() {
    // The service removed the devices with the account: the next connect registers a new desk.
    co_await forgetIdentity();
    identity().reRegistered = false;
    identity().otherAccount = false;
    identity().deviceToken.clear();
    identity().deviceId.clear();
    identity().publicId.clear();
    identity().storedPublicId.reset();
    identity().storedPublicIdEndpoint.reset();
    try {
        preferences_.remove(QStringLiteral("publicId"));
        preferences_.remove(QStringLiteral("publicIdEndpoint"));
    } catch (const platform::PreferencesError&) {
        // The stored desk ID belongs to no endpoint's identity any more; it is replaced at the
        // next registration.
    }
}

}  // namespace corvane
