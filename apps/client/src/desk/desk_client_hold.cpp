// The hold's place in the desk client (hold/session_hold.h, hold/held_session.h): the ports, the
// forwards, and the lines that read the link and the peer connection.
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
#include "hold/held_session.h"
#include "hold/session_hold.h"
#include "quality/quality_loop.h"

namespace corvane {

void DeskClient::setUpHold() {
    HoldPort port;
    port.hasSession = [this] { return parts_->slot->hasSession(); };
    port.live = [this] { return parts_->slot->hasSession() && !pending(); };
    port.hosting = [this] { return host(); };
    port.partnerName = [this] { return parts_->slot->peerRawName(); };
    port.peerInterrupted = [this] { return peerInterrupted(); };
    port.sendControl = [this](const Json& message) { parts_->peer->sendControl(message); };
    port.expired = [this](const QString& id) { parts_->held->holdExpired(id); };
    port.changed = [this] { emit changed(); };
    parts_->hold = std::make_unique<SessionHold>(*clock_, std::move(port));
    parts_->held = std::make_unique<HeldSession>(
        *parts_->slot, *parts_->hold, *clock_,
        HeldSessionPort{
            .resumeOffered =
                [this] { return hub()->link().serverFeatures.contains(QStringLiteral("session.resume")); },
            .graceSeconds = [this] { return hub()->link().graceSeconds; },
            .stayOffline = [this] { return hub()->link().stayOffline; },
            .deviceBlocked = [this] { return hub()->deviceBlocked(); },
            .online = [this] { return link().online; },
            .lastIncoming = [this] { return link().lastIncoming; },
            .peerConnected = [this] { return peerConnected(); },
            .resetHoldAttempts = [this] { parts_->signaling.timers().resetHoldAttempts(); },
            .setDisplay = [this](const QString& text) { link().display = text; },
            .end = [this](QString reason,
                          EndOptions options) { return end(std::move(reason), std::move(options)); },
            .tampered = [this] { return parts_->requests->tampered(); },
            .permissionsChanged = [this] { emit permissionsChanged(); },
            .syncPermissions = [this] { return parts_->permissions->syncPermissions(); },
            .applyPermissions =
                [this](const Json& message) { parts_->permissions->applyPermissions(message); },
            .changed = [this] { emit changed(); },
        });
}

void DeskClient::forgetPeerState() {
    parts_->held->clearHold();
    parts_->peer->setConnected(false);
    parts_->peer->stopInterruption();
    parts_->hold->forgetPartner();
}

void DeskClient::partnerSignaling(const Json& message) {
    parts_->hold->partnerSignaling(message);
}

std::optional<QString> DeskClient::holdLine() const {
    return parts_->hold->holdLine();
}

std::optional<QString> DeskClient::partnerAwayLine() const {
    return parts_->hold->partnerAwayLine();
}

bool DeskClient::reconnectedRecently() const {
    return parts_->hold->reconnectedRecently();
}

bool DeskClient::reconnectingByItself() const {
    if (link().online || link().stayOffline || link().replaced) {
        return false;
    }
    if (reconnectScheduled()) {
        return true;
    }
    if ((!link().connecting && !parts_->signaling.socketOpen()) || !link().automaticConnect) {
        return false;
    }
    return parts_->signaling.timers().reconnectAttempts() > 0 ||
           parts_->signaling.timers().holdAttempts() > 0 || parts_->flows->anySessionHeld() ||
           link().everOnline;
}

void DeskClient::onPeerConnected() {
    parts_->peer->stopInterruption();
    link().display = heldSessionId() ? parts_->hold->holdingDisplay() : QStringLiteral("Connected");
    if (peerConnected() || !parts_->slot->hasSession()) {
        emit changed();
        return;
    }
    parts_->peer->setConnected(true);
    const Json connected = {{"type", "session.connected"},
                            {"sessionId", parts_->slot->sessionId().toStdString()}};
    send(connected);
    if (hub()->link().online) {
        hub()->parts_->flows->armWatchdog();
    }
    quality().start();
    parts_->live->sessionAuthorized();
    emit changed();
}

}  // namespace corvane
