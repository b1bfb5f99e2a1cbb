// The ways the link ends: the socket closes, the link is lost or dropped, the person goes offline,
// this desk goes online elsewhere; and what a tab does when the hub's link is gone.
#include <QCoroTimer>
#include <QPointer>
#include <QTimer>

#include "presence/close_kind.h"
#include "presence/presence_flows.h"
#include "wire/end_reason_labels.h"
#include "wire/endpoints.h"

namespace corvane {

namespace {

QCoro::Task<> sleepFor(std::chrono::milliseconds delay) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
}

}  // namespace

QCoro::Task<> PresenceFlows::socketClosed(int attempt, int code, QString reason) {
    QPointer<PresenceFlows> guard(this);
    // Let handlers of frames that arrived before the close finish first, for at most 2 s.
    for (int waited = 0; port_.eventsBusy() && waited < 2000; waited += 20) {
        co_await sleepFor(milliseconds(20));
        if (!guard) {
            co_return;
        }
    }
    if (state().generation != attempt) {
        co_return;
    }
    // A request still waiting for its echo will not hear it on this socket.
    port_.requestEchoLost();
    for (PresenceFlows* tab : port_.tabs()) {
        tab->port_.requestEchoLost();
    }
    const CloseKind kind = classifyClose(code, reason);
    if (!state().online && reason.contains(QLatin1String("DEVICE_UNKNOWN"))) {
        co_await port_.endHeld();
        co_await identity_.forgetIdentity();
    } else if (kind == CloseKind::SignedOut) {
        co_await port_.endHeld();
        port_.signInRequired(false);
    } else if (kind == CloseKind::DeskBlocked) {
        co_await port_.endHeld();
        port_.blocked(QStringLiteral("This desk is blocked. Write to %1.").arg(supportEmail()));
    }
    if (!guard || state().generation != attempt) {
        co_return;
    }
    if (kind == CloseKind::Replaced) {
        replacedElsewhere();
    } else {
        co_await disconnect(QStringLiteral("Signaling disconnected"), true, code);
    }
}

QCoro::Task<> PresenceFlows::disconnect(QString message, bool retry, std::optional<int> code) {
    if (isSatellite()) {
        hubLost(code, false, state().online, std::nullopt);
        co_return;
    }
    const bool wasOnline = link_.drop();
    port_.wakeOffline();
    const bool mayHold =
        retry && !state().stayOffline && !port_.signInBlocking() && !deviceBlocked() && code != 4409;
    const bool heldBefore = anySessionHeld();
    for (PresenceFlows* tab : port_.tabs()) {
        tab->hubLost(code, mayHold, wasOnline, state().lastIncoming);
    }
    if (!heldBefore && anySessionHeld() && !port_.heldSessionId()) {
        link_.timers().resetHoldAttempts();
    }
    // The peer connection does not need the service: a live session is held while it reconnects.
    if (retry && !state().stayOffline && port_.hasSession() &&
        (port_.heldSessionId() || (wasOnline && port_.canHold(code)))) {
        if (!port_.heldSessionId()) {
            port_.startHold(code);
        }
        link_.closeSocket();
        scheduleReconnect();
        state().display = port_.holdingDisplay();
        port_.changed();
        co_return;
    }
    const bool sessionWasRunning = port_.hasSession();
    const std::optional<QString> keptLine = link_.reconnectLine();
    if (sessionWasRunning) {
        port_.end(QStringLiteral("connection_lost"));
    } else {
        QPointer<PresenceFlows> guard(this);
        co_await port_.endUnderWay(message);
        if (!guard) {
            co_return;
        }
    }
    link_.closeSocket();
    const bool retrying = !state().stayOffline && retry && !port_.signInBlocking() && !deviceBlocked();
    if (retrying) {
        scheduleReconnect();
    }
    link_.showLoss(message, retrying, sessionWasRunning, keptLine);
    port_.changed();
}

QCoro::Task<> PresenceFlows::goOffline(bool remember) {
    link_.stayOffline();
    if (remember) {
        state().offlineChosen = true;
        port_.setPreference(QStringLiteral("offlineChosen"), true);
    }
    if (port_.hasSession() && !port_.ending()) {
        co_await port_.end(remember ? port_.ownStopCode() : QStringLiteral("app_closed"));
    }
    for (PresenceFlows* tab : port_.tabs()) {
        if (tab->port_.hasSession() && !tab->port_.ending()) {
            co_await tab->port_.end(remember ? tab->port_.ownStopCode() : QStringLiteral("app_closed"));
        }
    }
    co_await disconnect(QStringLiteral("Offline"), true, std::nullopt);
}

void PresenceFlows::replacedElsewhere() {
    link_.markReplaced();
    const auto record = port_.takeRecentPeerDisconnect();
    const bool explained = record && explainsReplacement(*record, state().generation, port_.now(),
                                                         port_.hostNotice(), state().display);
    const bool hadSession = port_.hasSession() || explained;
    disconnect(SignalingLink::kReplacedText, false, 4409);
    const QString label = endReasonLabel(QStringLiteral("connection_lost"), QStringLiteral("host"));
    if (explained && record->host) {
        port_.setHostNotice(label);
        port_.setEndReason(QStringLiteral("connection_lost"));
    }
    state().display = hadSession ? label + QStringLiteral(". ") + SignalingLink::kReplacedText
                                 : SignalingLink::kReplacedText;
    port_.changed();
}

void PresenceFlows::hubLost(std::optional<int> code, bool mayHold, bool wasOnline,
                            std::optional<milliseconds> lastIncoming) {
    state().online = false;
    if (lastIncoming) {
        state().lastIncoming = lastIncoming;
    }
    if (port_.hasSession()) {
        if (mayHold && (port_.heldSessionId() || (wasOnline && port_.canHold(code)))) {
            if (!port_.heldSessionId()) {
                port_.startHold(code);
            }
            state().display = port_.holdingDisplay();
        } else if (!port_.ending()) {
            port_.end(QStringLiteral("connection_lost"));
        }
    }
    port_.changed();
}

}  // namespace corvane
