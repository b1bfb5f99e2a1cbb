// The account component's place in the desk client: its port, the forwards of the screens' calls,
// and what leaving an account asks of the session and the identity.
#include "account/account.h"
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
#include "platform/preferences.h"
#include "presence/retryable.h"
#include "wire/endpoint.h"
#include "wire/endpoints.h"

namespace corvane {

void DeskClient::setUpAccount() {
    parts_->account = std::make_unique<Account>(AccountPort{
        .hub = [this]() -> Account& { return *hub()->parts_->account; },
        .endpoint = [this] { return identity().endpoint; },
        .now = [this] { return now(); },
        .api =
            [this](QByteArray method, QString path, std::optional<Json> body, ApiAuth auth,
                   std::optional<milliseconds> firstByteLimit) {
                return firstByteLimit
                           ? apiAs(std::move(method), std::move(path), std::move(body), auth, *firstByteLimit)
                           : api(std::move(method), std::move(path), std::move(body), auth);
            },
        .keyringRead = [this](QString key) { return parts_->identity.keyringRead(std::move(key)); },
        .keyringWrite =
            [this](QString key, QString value) {
                return parts_->identity.keyringWrite(std::move(key), std::move(value));
            },
        .keyringRemove = [this](QString key) { return parts_->identity.keyringRemove(std::move(key)); },
        .online = [this] { return link().online; },
        .connecting = [this] { return link().connecting; },
        .socketOpen = [this] { return parts_->signaling.socketOpen(); },
        .connectedOrTrying =
            [this] {
                return link().online || link().connecting || parts_->signaling.socketOpen() ||
                       reconnectScheduled() || parts_->flows->anySessionHeld();
            },
        .stopReconnect = [this] { parts_->signaling.timers().stopReconnect(); },
        .disconnect = [this](QString message, bool retry) { return disconnect(std::move(message), retry); },
        .connect = [this] { connect(true); },
        .error = [this] { return error_; },
        .setError = [this](const QString& text) { error_ = text; },
        .connectErrorMessage = [this](const std::exception& error) { return connectErrorMessage(error); },
        .readableError =
            [this](std::exception_ptr failure) { return parts_->flows->readableError(std::move(failure)); },
        .deviceToken = [this] { return identity().deviceToken; },
        .deviceId = [this] { return identity().deviceId; },
        .identityKey = [this] { return parts_->identity.identityKey(); },
        .registration =
            [this] {
                const QString name = identity().deviceName;
                const QStringList capabilities = localCapabilities();
                return AccountRegistration{
                    name, capabilities,
                    parts_->identity.registerBody(name, capabilities, identity().deviceId,
                                                  identity().deviceToken, advertiseUnattended())};
            },
        .keepDeviceToken =
            [this](QString token) {
                identity().deviceToken = std::move(token);
                return parts_->identity.keepIdentity(identity().deviceId, identity().deviceToken);
            },
        .registered =
            [this](const QString& name, const QStringList& capabilities) {
                parts_->identity.registered(name, capabilities, ApiAuth::Account);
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
        .announcement = [this](const Json* value) { parts_->announcements->fromConfig(value); },
        .changed = [this] { emit changed(); },
    });
}

const AccountState& DeskClient::accountState() const {
    return hub()->parts_->account->state();
}
AccountsMode DeskClient::accountsMode() const {
    return parts_->account->accountsMode();
}
bool DeskClient::accountsOn() const {
    return parts_->account->accountsOn();
}
bool DeskClient::signedIn() const {
    return parts_->account->signedIn();
}
std::optional<AccountInfo> DeskClient::account() const {
    return parts_->account->account();
}
QList<AccountDevice> DeskClient::accountDevices() const {
    return parts_->account->accountDevices();
}
bool DeskClient::signInBlocking() const {
    return parts_->account->signInBlocking();
}
bool DeskClient::showSignIn() const {
    return parts_->account->showSignIn();
}
bool DeskClient::canSkipSignIn() const {
    return parts_->account->canSkipSignIn();
}
int DeskClient::signInResendWait() const {
    return parts_->account->signInResendWait();
}
int DeskClient::deletionResendWait() const {
    return parts_->account->deletionResendWait();
}
QCoro::Task<> DeskClient::loadAccount() {
    return parts_->account->load();
}
QCoro::Task<> DeskClient::startSignIn(QString email) {
    return parts_->account->startSignIn(std::move(email));
}
QCoro::Task<> DeskClient::verifySignIn(QString code) {
    return parts_->account->verifySignIn(std::move(code));
}
QCoro::Task<> DeskClient::verifyTwoStep(QString code) {
    return parts_->account->verifyTwoStep(std::move(code));
}
void DeskClient::restartSignIn() {
    parts_->account->restartSignIn();
}
void DeskClient::skipSignIn() {
    parts_->account->skipSignIn();
}
void DeskClient::requestSignIn() {
    parts_->account->requestSignIn();
}
QCoro::Task<> DeskClient::refreshAccount() {
    return parts_->account->refresh();
}
QCoro::Task<> DeskClient::signOut() {
    return parts_->account->signOut();
}
QCoro::Task<> DeskClient::requestDeletionCode() {
    return parts_->account->requestDeletionCode();
}
QCoro::Task<int> DeskClient::deleteAccount(QString code) {
    return parts_->account->deleteAccount(std::move(code));
}
void DeskClient::cancelDeletion() {
    parts_->account->cancelDeletion();
}
QString DeskClient::signInErrorText(const std::exception& error) const {
    return parts_->account->signInErrorText(error);
}

QCoro::Task<> DeskClient::endOwnSession() {
    if (!parts_->slot->hasSession() || ending()) {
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
