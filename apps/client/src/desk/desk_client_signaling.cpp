// The signalling link's and the presence flows' place in the desk client (presence/
// signaling_link.h, presence/presence_flows.h): their ports, the queue of server messages, and the
// forwards of the calls that connect and disconnect.
#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
#include "presence/presence_flows.h"
#include "update/update_glue.h"
#include "wake_on_lan/wake_on_lan.h"

namespace corvane {

namespace {

// Runs one server message on its client's chain, unless the connection changed meanwhile.
QCoro::Task<> runQueued(QPointer<DeskClient> hub, QPointer<DeskClient> target, Json message, int attempt,
                        std::function<QCoro::Task<>(DeskClient&, const Json&)> handle,
                        std::function<void(DeskClient&, const Json&, std::exception_ptr)> failed,
                        SerialChain* chain) {
    auto step = [&]() -> QCoro::Task<> {
        if (hub && target && hub->generation() == attempt) {
            co_await handle(*target, message);
        }
    };
    try {
        co_await chain->run(step);
    } catch (...) {
        if (target) {
            failed(*target, message, std::current_exception());
        }
    }
}

}  // namespace

SignalingLinkPort DeskClient::signalingPort() {
    SignalingLinkPort port;
    port.now = [this] { return now(); };
    port.liveSession = [this] { return parts_->flows->anySessionLive(); };
    port.message = [this](std::optional<Json> message, int attempt) {
        linkMessage(std::move(message), attempt);
    };
    port.failed = [this](const QString& reason) { disconnect(reason); };
    port.closed = [this](int attempt, int code, const QString& reason) {
        parts_->flows->socketClosed(attempt, code, reason);
    };
    port.reconnect = [this] { connect(true); };
    return port;
}

void DeskClient::setUpPresenceFlows() {
    parts_->flows = std::make_unique<PresenceFlows>(
        parts_->signaling, parts_->identity,
        PresenceFlowsPort{
            .now = [this] { return now(); },
            .changed = [this] { emit changed(); },
            .setError = [this](const QString& text) { error_ = text; },
            .setPreference = [this](const QString& key, const QVariant& value) { setPreference(key, value); },
            .clientInfo = [this] { return setup_.clientInfo.toJson(); },
            .hub = [this]() -> PresenceFlows& { return *hub()->parts_->flows; },
            .tabs =
                [this] {
                    QList<PresenceFlows*> tabs;
                    for (DeskClient* tab : parts_->hub.satellites) {
                        tabs << tab->parts_->flows.get();
                    }
                    return tabs;
                },
            .eventsBusy = [this] { return parts_->eventChain.busy(); },
            .adoptHub = [this] { adoptHub(); },
            .signInBlocking = [this] { return signInBlocking(); },
            .waitForSignIn = [this] { parts_->account->waitForSignIn(); },
            .resumeAfterSignIn = [this] { parts_->account->resumeAfterSignIn(); },
            .signInRequired = [this](bool disconnectNow) { parts_->account->signInRequired(disconnectNow); },
            .loadStoredAccount = [this] { return parts_->account->loadStoredAccount(); },
            .loadAuthConfig = [this] { return parts_->account->loadAuthConfig(); },
            .signedIn = [this] { return accountsOn() && signedIn(); },
            .bindAccount = [this] { parts_->account->bindAccount(); },
            .advertiseUnattended = [this] { return advertiseUnattended(); },
            .setAdvertised = [this](bool advertised) { setAdvertised(advertised); },
            .blocked = [this](const QString& text) { blocked(text); },
            .registrationStale =
                [this] {
                    return parts_->identity.detailsChanged() ||
                           advertiseUnattended() != identity().unattendedAdvertised;
                },
            .reRegister = [this] { return reRegister(); },
            .hasSession = [this] { return parts_->slot->hasSession(); },
            .pending = [this] { return pending(); },
            .ending = [this] { return ending(); },
            .host = [this] { return host(); },
            .ownStopCode = [this] { return ownStopCode(); },
            .end = [this](QString reason) { return end(std::move(reason)); },
            .endUnderWay =
                [this](QString message) {
                    EndOptions leftovers;
                    leftovers.display = message;
                    leftovers.remote = true;
                    return end(std::move(message), leftovers);
                },
            .heldSessionId = [this] { return heldSessionId(); },
            .canHold = [this](std::optional<int> code) { return parts_->held->canHold(code); },
            .startHold = [this](std::optional<int> code) { parts_->held->startHold(code); },
            .holdingDisplay = [this] { return parts_->hold->holdingDisplay(); },
            .endHeld = [this] { return parts_->held->endHeld(); },
            .finishHold =
                [this](std::optional<Json> answer) { return parts_->held->finishHold(std::move(answer)); },
            .liveTimers = [this] { return parts_->held->liveTimers(); },
            .peerInterrupted = [this] { return peerInterrupted(); },
            .retryPendingEndReport = [this] { return parts_->ending->retryPendingEndReport(); },
            .permissionsUnsynced = [this] { return permissionsUnsynced(); },
            .syncPermissions = [this] { return parts_->permissions->syncPermissions(); },
            .requestEchoLost = [this] { parts_->slot->ownRequestSeen(std::nullopt); },
            .takeRecentPeerDisconnect = [this] { return parts_->slot->takeRecentPeerDisconnect(); },
            .hostNotice = [this] { return parts_->notices.hostNotice; },
            .setHostNotice = [this](const QString& text) { setHostNotice(text); },
            .setEndReason = [this](const QString& reason) { parts_->slot->endReason = reason; },
            .sessionId = [this] { return parts_->slot->sessionId(); },
            .answersAuthenticated =
                [this](const Json& message) { return parts_->unattendedHost->answersAuthenticated(message); },
            .updateHint = [this](const Json& hint) { updates().setHint(hint); },
            .announcement = [this](const Json* value) { parts_->announcements->fromSocket(value); },
            .missed = [this](const Json& missed) { parts_->lists->setMissed(parseMissed(missed)); },
            .wakeAuthenticated = [this](const Json& message) { return wakeAuthenticated(message); },
            .wakeOffline = [this] { wakeOnLan().onOffline(); },
            .refresh = [this] { return refresh(); },
        });
}

milliseconds DeskClient::heartbeatPeriod() const {
    return parts_->signaling.timers().heartbeatPeriod();
}

milliseconds DeskClient::watchdogLimit() const {
    return parts_->signaling.timers().watchdogLimit();
}

QString DeskClient::connectErrorMessage(const std::exception& error) const {
    return parts_->flows->connectErrorMessage(error);
}

QCoro::Task<> DeskClient::connect(bool automatic) {
    return parts_->flows->connect(automatic);
}

QCoro::Task<> DeskClient::disconnect(QString message, bool retry, std::optional<int> code) {
    return parts_->flows->disconnect(std::move(message), retry, code);
}

QCoro::Task<> DeskClient::goOffline(bool remember) {
    return parts_->flows->goOffline(remember);
}

void DeskClient::linkMessage(std::optional<Json> message, int attempt) {
    if (!message) {
        queueEvent(this, Json(), attempt);  // undecodable: reported in order, on the hub's chain
        return;
    }
    if (cancelClosedRequest(*message)) {
        return;
    }
    hub()->parts_->updateExit.noteQueued(*message);
    DeskClient* target = satelliteFor(*message);
    queueEvent(target != nullptr ? target : this, std::move(*message), attempt);
}

void DeskClient::queueEvent(DeskClient* target, Json message, int attempt) {
    auto handle = [](DeskClient& client, const Json& m) -> QCoro::Task<> {
        if (!m.is_object()) {
            throw FormatError(QStringLiteral("The service sent an unreadable message"));
        }
        DeskClient* h = client.hub();
        if (&client != h && !h->parts_->hub.satellites.contains(&client)) {
            h->cancelClosedRequest(m);  // the tab closed while the message waited
            co_return;
        }
        co_await client.event(m);
    };
    auto failed = [](DeskClient& client, const Json& m, std::exception_ptr failure) {
        client.parts_->flows->eventFailed(failure, m);
    };
    runQueued(QPointer<DeskClient>(this), QPointer<DeskClient>(target), std::move(message), attempt, handle,
              failed, &target->parts_->eventChain);
}

void DeskClient::send(const Json& message) {
    if (json::text(message, "type", 64) == std::optional<std::string>("signal") &&
        (heldSessionId() || parts_->hold->partnerAwayReported())) {
        return;
    }
    hub()->parts_->signaling.send(QString::fromStdString(message.dump()));
}

}  // namespace corvane
