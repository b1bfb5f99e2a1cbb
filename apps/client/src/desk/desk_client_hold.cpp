// Holding a live session through a short loss of the service: the peer connection keeps running
// while the desk reconnects and claims the session back; the service's answer resumes it, ends
// it, or (when its details changed) ends it for safety.
#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "hold/session_hold.h"
#include "quality/quality_loop.h"
#include "session/connection_timing.h"
#include "wire/end_reason_labels.h"

namespace corvane {

namespace {

const QString kHoldEnded = QStringLiteral("The connection to the service was lost, so the session ended.");

}  // namespace

void DeskClient::setUpHold() {
    HoldPort port;
    port.hasSession = [this] { return slot_->session.has_value(); };
    port.live = [this] { return slot_->session.has_value() && !pending(); };
    port.hosting = [this] { return host(); };
    port.partnerName = [this] { return peerRawName(); };
    port.peerInterrupted = [this] { return peerInterrupted(); };
    port.sendControl = [this](const Json& message) { sendControl(message); };
    port.expired = [this](const QString& id) { holdExpired(id); };
    port.changed = [this] { emit changed(); };
    hold_ = std::make_unique<SessionHold>(*clock_, std::move(port));
}

bool DeskClient::graceOffered() const {
    const DeskClient* h = hub();
    return h->link().serverFeatures.contains(QStringLiteral("session.resume")) && h->link().graceSeconds > 0;
}

bool DeskClient::liveTimers() const {
    if (!graceOffered() || !slot_->session || pending()) {
        return false;
    }
    return textOf(*slot_->session, "state") == QLatin1String("connected") || peerConnected();
}

bool DeskClient::canHold(std::optional<int> code) const {
    const DeskClient* h = hub();
    if (!liveTimers() || h->link().stayOffline || h->deviceBlocked() || !peerConnected() || slot_->ending ||
        code == 1008 || code == 4409) {
        return false;
    }
    // An unattended session is held only once its sign-in succeeded, and this desk does not sign
    // in unattended sessions.
    return !sessionUnattended();
}

void DeskClient::startHold(std::optional<int> code) {
    const milliseconds at = now();
    const milliseconds last = link().lastIncoming.value_or(at);
    resetHoldAttempts();
    hold_->start(sessionId(), code == 1012,
                 milliseconds(holdDeadline(at.count(), last.count(), hub()->link().graceSeconds)));
}

QString DeskClient::holdingDisplay() const {
    return hold_->holdingDisplay();
}

QCoro::Task<> DeskClient::holdExpired(QString id) {
    if (hold_->heldSessionId() != id || sessionId() != id || !slot_->session) {
        co_return;
    }
    QPointer<DeskClient> guard(this);
    EndOptions options;
    options.display = kHoldEnded;
    auto ending = end(QStringLiteral("connection_lost"), options);
    if (!link().online && !hub()->link().stayOffline) {
        setDisplay(kHoldEnded + QStringLiteral(" Reconnecting…"));
    }
    emit changed();
    co_await std::move(ending);
}

void DeskClient::clearHold() {
    hold_->clear();
    resetHoldAttempts();
}

void DeskClient::forgetPeerState() {
    clearHold();
    setPeerConnected(false);
    stopPeerInterruption();
    hold_->forgetPartner();
}

QCoro::Task<> DeskClient::endHeld() {
    if (!heldSessionId() || !slot_->session) {
        co_return;
    }
    EndOptions options;
    options.remote = true;
    co_await end(QStringLiteral("connection_lost"), options);
}

QCoro::Task<bool> DeskClient::finishHold(std::optional<Json> answer) {
    const std::optional<QString> held = hold_->heldSessionId();
    const std::optional<SessionRecord> record = slot_->record;
    clearHold();
    if (!held || !slot_->session || !record || sessionId() != *held) {
        co_return false;
    }
    const QString role = host() ? QStringLiteral("host") : QStringLiteral("controller");
    ResumeOutcome outcome;
    if (graceOffered()) {
        const Json expected = {{"id", record->id.toStdString()},
                               {"mode", record->mode.toStdString()},
                               {"hostDeviceId", record->hostDeviceId.toStdString()},
                               {"controllerDeviceId", record->controllerDeviceId.toStdString()}};
        outcome = resumeOutcome(answer.value_or(Json()), expected, role);
    } else {
        outcome.reason = QStringLiteral("connection_lost");
    }
    if (outcome.kind == ResumeOutcome::Kind::Tampered ||
        (outcome.kind == ResumeOutcome::Kind::Resumed && !record->matches(outcome.session))) {
        co_await tampered();
        co_return false;
    }
    if (outcome.kind == ResumeOutcome::Kind::Over) {
        noteEnded(*held);
        EndOptions options;
        options.remote = true;
        options.endedBy = outcome.endedBy;
        const Json reason = outcome.reason.toStdString();
        const Json ender = outcome.endedBy ? Json(outcome.endedBy->toStdString()) : Json();
        options.display = outcome.reason == QLatin1String("connection_lost") && !outcome.endedBy
                              ? kHoldEnded
                              : endReasonDisplay(reason, role, peerRawName(), ender, true);
        co_await end(outcome.reason, options);
        co_return false;
    }
    const Json service = outcome.session;
    co_await takeOverResumed(service, outcome, *held);
    co_return true;
}

QCoro::Task<> DeskClient::takeOverResumed(Json service, ResumeOutcome outcome, QString held) {
    QPointer<DeskClient> guard(this);
    for (const char* key : {"acceptedAt", "connectedAt", "authenticatedAt"}) {
        const Json* value = json::member(service, key);
        if (value != nullptr && !value->is_null()) {
            (*slot_->session)[key] = *value;
        }
    }
    const Json* epochValue = json::member(service, "permissionEpoch");
    const int serviceEpoch =
        epochValue != nullptr && epochValue->is_number() ? static_cast<int>(epochValue->get<double>()) : 0;
    const Json* serviceList = json::member(service, "capabilities");
    const QStringList offered = stringsOf(service, "capabilities");
    if (host()) {
        const QStringList own = stringsOf(*slot_->session, "capabilities");
        QStringList granted;
        for (const QString& capability :
             slot_->record->narrow(serviceList != nullptr ? *serviceList : Json())) {
            if (own.contains(capability)) {
                granted << capability;
            }
        }
        (*slot_->session)["capabilities"] = jsonList(granted);
        (*slot_->session)["permissionEpoch"] = std::max(epoch(), serviceEpoch);
        emit permissionsChanged();
        if (granted.size() != offered.size() || slot_->permissionsUnsynced) {
            co_await syncPermissions();
            if (!guard || sessionId() != held) {
                co_return;
            }
        }
    } else if (epoch() < serviceEpoch) {
        const Json update = {{"sessionId", held.toStdString()},
                             {"capabilities", jsonList(offered)},
                             {"permissionEpoch", serviceEpoch}};
        applyPermissions(update);
    } else if (epoch() == serviceEpoch) {
        QStringList kept;
        for (const QString& capability : stringsOf(*slot_->session, "capabilities")) {
            if (offered.contains(capability)) {
                kept << capability;
            }
        }
        const Json update = {{"sessionId", held.toStdString()},
                             {"capabilities", jsonList(kept)},
                             {"permissionEpoch", epoch()}};
        applyPermissions(update);
    }
    std::optional<SessionHold::PartnerAway> partnerAway;
    if (outcome.peerAway) {
        const milliseconds at = now();
        const int grace = hub()->link().graceSeconds;
        const int left = outcome.peerGraceSeconds.value_or(0);
        partnerAway =
            SessionHold::PartnerAway{host() ? QStringLiteral("controller") : QStringLiteral("host"),
                                     at - std::chrono::seconds(grace - left),
                                     at + std::chrono::seconds(outcome.peerGraceSeconds.value_or(grace))};
    }
    hold_->resumed(partnerAway);
}

void DeskClient::partnerSignaling(const Json& message) {
    hold_->partnerSignaling(message);
}

void DeskClient::sessionPeer(const Json& message) {
    if (!slot_->session || pending() || textOf(message, "sessionId") != sessionId()) {
        return;
    }
    const QString partner = host() ? QStringLiteral("controller") : QStringLiteral("host");
    if (textOf(message, "role") != partner) {
        return;
    }
    const QString state = textOf(message, "state");
    if (state == QLatin1String("away")) {
        const Json* given = json::member(message, "graceSeconds");
        int grace = validGrace(given != nullptr ? *given : Json());
        if (grace == 0) {
            grace = hub()->link().graceSeconds;
        }
        hold_->partnerAwayFor(partner, std::chrono::seconds(grace));
    } else if (state == QLatin1String("back")) {
        hold_->partnerBack();
    } else {
        hold_->syncLineTicker();
    }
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
    setDisplay(heldSessionId() ? holdingDisplay() : QStringLiteral("Connected"));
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
