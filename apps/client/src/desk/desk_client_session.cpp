// The session slot's place in the desk client (session_slot/): the slot and its flows made and
// wired, and the forwards of the calls that reach them.
#include "core/quietly.h"
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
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
    parts_->slot = std::make_unique<SessionSlot>(*clock_, std::move(port));
    setUpRequests();
    setUpConsent();
    setUpPermissions();
    setUpEnding();
}

void DeskClient::setUpRequests() {
    parts_->requests = std::make_unique<SessionRequests>(
        *parts_->slot, *clock_,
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
            .requestDequeued =
                [this](const QString& id) { hub()->parts_->updateExit.queuedRequestIds.remove(id); },
            .setDisplay = [this](const QString& text) { link().display = text; },
            .setHostNotice = [this](const QString& text) { setHostNotice(text); },
            .deskName = [this](const QString& deskId) { return deskName(deskId); },
            .connectErrorMessage = [this](const std::exception& error) { return connectErrorMessage(error); },
            .signedInToAccount = [this] { return accountsOn() && signedIn(); },
            .refreshAccount = [this] { quietly(refreshAccount()); },
            .isSatellite = [this] { return isSatellite(); },
            .rememberOwnRequest = [this](const QString& requestId) { rememberOwnRequest(requestId); },
            .ownRequestKnown =
                [this](const QString& requestId) { return parts_->hub.keys.madeRequest(requestId); },
            .tabRequest = [this] { return parts_->hub.tabRequestId; },
            .setTabRequest =
                [this](std::optional<QString> requestId) { parts_->hub.tabRequestId = std::move(requestId); },
            .tabSession = [this](const QString& sessionId) { parts_->hub.keys.noteSession(sessionId); },
            .requesting =
                [this] {
                    parts_->unattendedController->requested();
                    parts_->live->startQualityMode();
                },
            .sessionStarting =
                [this](bool ownUnattended) {
                    resetUnattendedExchange(ownUnattended);
                    parts_->input->sessionRequested();
                    parts_->live->sessionRequested();
                    parts_->files->sessionStarted();
                },
            .inputStarted = [this] { parts_->input->sessionStarted(); },
            .startPeer = [this]() -> QCoro::Task<> {
                if (startPeer) {
                    co_await startPeer(*this);
                }
            },
            .askHost =
                [this] {
                    parts_->peer->prepareToShare();
                    setup_.window.present();
                    emit incomingRequest();
                },
            .consentUnattended = [this] { return parts_->unattendedHost->consent(); },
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

bool DeskClient::host() const {
    return parts_->slot->host();
}

bool DeskClient::pending() const {
    return parts_->slot->pending();
}

bool DeskClient::sessionUnattended() const {
    return parts_->slot->unattended();
}

QString DeskClient::peerName() const {
    return parts_->slot->peerName();
}

QString DeskClient::ownStopCode() const {
    return parts_->slot->ownStopCode();
}

QString DeskClient::requestTarget() const {
    return parts_->slot->requestTarget();
}

int DeskClient::epoch() const {
    return parts_->slot->epoch();
}

QSet<QString> DeskClient::capabilities() const {
    return parts_->slot->capabilities();
}

bool DeskClient::canControl() const {
    return parts_->slot->hasSession() && !pending() && !host() && !awaitingAuth() &&
           capabilities().contains(QStringLiteral("input.control"));
}

QCoro::Task<> DeskClient::request(QString deskId, bool unattended) {
    return parts_->requests->request(std::move(deskId), unattended);
}

std::optional<milliseconds> DeskClient::waitFor(const QString& deskId, bool unattended) const {
    return parts_->slot->waitFor(deskId, unattended);
}

bool DeskClient::waitIsLockout(const QString& deskId, bool unattended) const {
    return parts_->slot->waitIsLockout(deskId, unattended);
}

std::optional<QDateTime> DeskClient::waitUntil(const QString& deskId, bool unattended) const {
    return parts_->slot->waitUntil(deskId, unattended);
}

std::optional<QString> DeskClient::waitText(const QString& deskId, bool unattended) const {
    return parts_->slot->waitText(deskId, unattended);
}

}  // namespace corvane
