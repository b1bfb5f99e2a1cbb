// The session slot's place in the desk client (session_slot/): the slot and its flows made and
// wired, and the forwards of the calls that reach them.
#include "core/quietly.h"
#include "desk/desk_client.h"
#include "files/file_transfer.h"
#include "peer/peer_session.h"
#include "session_slot/host_consent.h"
#include "session_slot/session_requests.h"
#include "session_slot/session_slot.h"

namespace corvane {

void DeskClient::setUpSlot() {
    SlotPort port;
    port.deviceId = [this] { return identity().deviceId; };
    port.deskName = [this](const QString& deskId) { return deskName(deskId); };
    port.waitEnded = [this] {
        link().display = link().online ? QStringLiteral("Ready to connect") : QStringLiteral("Offline");
    };
    port.requestExpired = [this] { end(QStringLiteral("request_timeout")); };
    port.changed = [this] { emit changed(); };
    slot_ = std::make_unique<SessionSlot>(*clock_, std::move(port));
    setUpRequests();
    setUpConsent();
    setUpPermissions();
    setUpEnding();
}

void DeskClient::setUpRequests() {
    requests_ = std::make_unique<SessionRequests>(
        *slot_, *clock_,
        RequestPort{
            .post = [this](QString path, Json body) { return api("POST", std::move(path), std::move(body)); },
            .deviceId = [this] { return identity().deviceId; },
            .publicId = [this] { return identity().publicId; },
            .online = [this] { return link().online; },
            .relayOnly = [this] { return identity().relayOnly; },
            .relayAvailable = [this] { return hub()->link().relayAvailable; },
            .updateRequired = [this] { return updateRequired(); },
            .exitingForUpdate = [this] { return exitingForUpdate(); },
            .declineOnQuit = [this](const QString& id) { declineOnQuit(id); },
            .requestDequeued = [this](const QString& id) { requestLeftQueue(id); },
            .setDisplay = [this](const QString& text) { link().display = text; },
            .setHostNotice = [this](const QString& text) { setHostNotice(text); },
            .deskName = [this](const QString& deskId) { return deskName(deskId); },
            .connectErrorMessage = [this](const std::exception& error) { return connectErrorMessage(error); },
            .signedInToAccount = [this] { return accountsOn() && signedIn(); },
            .refreshAccount = [this] { quietly(refreshAccount()); },
            .isSatellite = [this] { return isSatellite(); },
            .rememberOwnRequest = [this](const QString& requestId) { rememberOwnRequest(requestId); },
            .ownRequestKnown = [this](const QString& requestId) { return hub_.keys.madeRequest(requestId); },
            .tabRequest = [this] { return hub_.tabRequestId; },
            .setTabRequest =
                [this](std::optional<QString> requestId) { hub_.tabRequestId = std::move(requestId); },
            .tabSession = [this](const QString& sessionId) { hub_.keys.noteSession(sessionId); },
            .requesting =
                [this] {
                    unattendedRequested();
                    startQualityMode();
                },
            .sessionStarting =
                [this](bool ownUnattended) {
                    resetUnattendedExchange(ownUnattended);
                    inputSessionRequested();
                    liveSessionRequested();
                    files_->sessionStarted();
                },
            .inputStarted = [this] { inputSessionStarted(); },
            .startPeer = [this]() -> QCoro::Task<> {
                if (startPeer) {
                    co_await startPeer(*this);
                }
            },
            .askHost =
                [this] {
                    peer_->prepareToShare();
                    setup_.window.present();
                    emit incomingRequest();
                },
            .consentUnattended = [this] { return consentUnattended(); },
            .end = [this](QString reason,
                          EndOptions options) { return end(std::move(reason), std::move(options)); },
            .changed = [this] { emit changed(); },
        });
}

QString DeskClient::sessionPath(const QString& id, const char* tail) {
    return SessionSlot::sessionPath(id, tail);
}

milliseconds DeskClient::requestWindow(const Json& session) {
    return SessionSlot::requestWindow(session);
}

QString DeskClient::sessionId() const {
    return slot_->sessionId();
}

bool DeskClient::host() const {
    return slot_->host();
}

bool DeskClient::pending() const {
    return slot_->pending();
}

bool DeskClient::sessionUnattended() const {
    return slot_->unattended();
}

QString DeskClient::viewerRole() const {
    return slot_->viewerRole();
}

std::optional<QString> DeskClient::peerRawName() const {
    return slot_->peerRawName();
}

QString DeskClient::peerName() const {
    return slot_->peerName();
}

QString DeskClient::ownStopCode() const {
    return slot_->ownStopCode();
}

QString DeskClient::requestTarget() const {
    return slot_->requestTarget();
}

int DeskClient::epoch() const {
    return slot_->epoch();
}

QSet<QString> DeskClient::capabilities() const {
    return slot_->capabilities();
}

bool DeskClient::canControl() const {
    return slot_->session && !pending() && !host() && !awaitingAuth() &&
           capabilities().contains(QStringLiteral("input.control"));
}

QCoro::Task<> DeskClient::request(QString deskId, bool unattended) {
    return requests_->request(std::move(deskId), unattended);
}

std::optional<milliseconds> DeskClient::waitFor(const QString& deskId, bool unattended) const {
    return slot_->waitFor(deskId, unattended);
}

bool DeskClient::waitIsLockout(const QString& deskId, bool unattended) const {
    return slot_->waitIsLockout(deskId, unattended);
}

std::optional<QDateTime> DeskClient::waitUntil(const QString& deskId, bool unattended) const {
    return slot_->waitUntil(deskId, unattended);
}

std::optional<QString> DeskClient::waitText(const QString& deskId, bool unattended) const {
    return slot_->waitText(deskId, unattended);
}

void DeskClient::scheduleWaitExpiry() {
    slot_->scheduleWaitExpiry();
}

void DeskClient::ownRequestSeen(std::optional<QString> id) {
    slot_->ownRequestSeen(std::move(id));
}

QCoro::Task<> DeskClient::tampered() {
    return requests_->tampered();
}

QCoro::Task<> DeskClient::sessionRequested(const Json& message) {
    return requests_->sessionRequested(message);
}

QCoro::Task<> DeskClient::sessionAccepted(const Json& message) {
    return requests_->sessionAccepted(message);
}

QCoro::Task<> DeskClient::sessionClosed(const Json& message) {
    return requests_->sessionClosed(message);
}

void DeskClient::refusalsFromHistory() {
    slot_->refusalsFromHistory(history());
}

}  // namespace corvane
