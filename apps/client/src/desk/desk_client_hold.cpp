// The hold's place in the desk client (hold/session_hold.h, hold/held_session.h): the ports, the
// forwards, and the lines that read the link and the peer connection.
#include "desk/desk_client.h"
#include "hold/held_session.h"
#include "hold/session_hold.h"
#include "quality/quality_loop.h"

namespace corvane {

void DeskClient::setUpHold() {
    HoldPort port;
    port.hasSession = [this] { return slot_->session.has_value(); };
    port.live = [this] { return slot_->session.has_value() && !pending(); };
    port.hosting = [this] { return host(); };
    port.partnerName = [this] { return peerRawName(); };
    port.peerInterrupted = [this] { return peerInterrupted(); };
    port.sendControl = [this](const Json& message) { sendControl(message); };
    port.expired = [this](const QString& id) { held_->holdExpired(id); };
    port.changed = [this] { emit changed(); };
    hold_ = std::make_unique<SessionHold>(*clock_, std::move(port));
    held_ = std::make_unique<HeldSession>(
        *slot_, *hold_, *clock_,
        HeldSessionPort{
            .resumeOffered =
                [this] { return hub()->link().serverFeatures.contains(QStringLiteral("session.resume")); },
            .graceSeconds = [this] { return hub()->link().graceSeconds; },
            .stayOffline = [this] { return hub()->link().stayOffline; },
            .deviceBlocked = [this] { return hub()->deviceBlocked(); },
            .online = [this] { return link().online; },
            .lastIncoming = [this] { return link().lastIncoming; },
            .peerConnected = [this] { return peerConnected(); },
            .resetHoldAttempts = [this] { resetHoldAttempts(); },
            .setDisplay = [this](const QString& text) { link().display = text; },
            .end = [this](QString reason,
                          EndOptions options) { return end(std::move(reason), std::move(options)); },
            .tampered = [this] { return tampered(); },
            .permissionsChanged = [this] { emit permissionsChanged(); },
            .syncPermissions = [this] { return syncPermissions(); },
            .applyPermissions = [this](const Json& message) { applyPermissions(message); },
            .changed = [this] { emit changed(); },
        });
}

bool DeskClient::liveTimers() const {
    return held_->liveTimers();
}

bool DeskClient::canHold(std::optional<int> code) const {
    return held_->canHold(code);
}

void DeskClient::startHold(std::optional<int> code) {
    held_->startHold(code);
}

QString DeskClient::holdingDisplay() const {
    return hold_->holdingDisplay();
}

void DeskClient::clearHold() {
    held_->clearHold();
}

void DeskClient::forgetPeerState() {
    clearHold();
    setPeerConnected(false);
    stopPeerInterruption();
    hold_->forgetPartner();
}

QCoro::Task<> DeskClient::endHeld() {
    return held_->endHeld();
}

QCoro::Task<bool> DeskClient::finishHold(std::optional<Json> answer) {
    return held_->finishHold(std::move(answer));
}

void DeskClient::partnerSignaling(const Json& message) {
    hold_->partnerSignaling(message);
}

void DeskClient::sessionPeer(const Json& message) {
    held_->sessionPeer(message);
}

std::optional<QString> DeskClient::holdLine() const {
    return hold_->holdLine();
}

std::optional<QString> DeskClient::partnerAwayLine() const {
    return hold_->partnerAwayLine();
}

bool DeskClient::reconnectedRecently() const {
    return hold_->reconnectedRecently();
}

bool DeskClient::reconnectingByItself() const {
    if (link().online || link().stayOffline || link().replaced) {
        return false;
    }
    if (reconnectScheduled()) {
        return true;
    }
    if ((!link().connecting && !signaling_.socketOpen()) || !link().automaticConnect) {
        return false;
    }
    return reconnectAttempts() > 0 || holdAttempts() > 0 || anySessionHeld() || link().everOnline;
}

void DeskClient::onPeerConnected() {
    stopPeerInterruption();
    link().display = heldSessionId() ? holdingDisplay() : QStringLiteral("Connected");
    if (peerConnected() || !slot_->session) {
        emit changed();
        return;
    }
    setPeerConnected(true);
    const Json connected = {{"type", "session.connected"}, {"sessionId", sessionId().toStdString()}};
    send(connected);
    if (hub()->link().online) {
        hub()->armWatchdog();
    }
    quality().start();
    liveSessionAuthorized();
    emit changed();
}

}  // namespace corvane
