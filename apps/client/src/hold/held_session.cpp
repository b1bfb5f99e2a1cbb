#include "hold/held_session.h"

#include <QPointer>

#include "corvane/json/strict.h"
#include "hold/session_hold.h"
#include "session/connection_timing.h"
#include "session/session_record.h"
#include "session_slot/session_slot.h"
#include "wire/end_reason_labels.h"

namespace corvane {

namespace {

const QString kHoldEnded = QStringLiteral("The connection to the service was lost, so the session ended.");

}  // namespace

HeldSession::HeldSession(SessionSlot& slot, SessionHold& hold, const MonotonicClock& clock,
                         HeldSessionPort port)
    : slot_(slot), hold_(hold), clock_(clock), port_(std::move(port)) {}

bool HeldSession::graceOffered() const {
    return port_.resumeOffered() && port_.graceSeconds() > 0;
}

bool HeldSession::liveTimers() const {
    if (!graceOffered() || !slot_.session || slot_.pending()) {
        return false;
    }
    return textOf(*slot_.session, "state") == QLatin1String("connected") || port_.peerConnected();
}

bool HeldSession::canHold(std::optional<int> code) const {
    if (!liveTimers() || port_.stayOffline() || port_.deviceBlocked() || !port_.peerConnected() ||
        slot_.ending || code == 1008 || code == 4409) {
        return false;
    }
    // An unattended session is held only once its sign-in succeeded, and this desk does not sign
    // in unattended sessions.
    return !slot_.unattended();
}

void HeldSession::startHold(std::optional<int> code) {
    const milliseconds at = now();
    const milliseconds last = port_.lastIncoming().value_or(at);
    port_.resetHoldAttempts();
    hold_.start(slot_.sessionId(), code == 1012,
                milliseconds(holdDeadline(at.count(), last.count(), port_.graceSeconds())));
}

QCoro::Task<> HeldSession::holdExpired(QString id) {
    if (hold_.heldSessionId() != id || slot_.sessionId() != id || !slot_.session) {
        co_return;
    }
    EndOptions options;
    options.display = kHoldEnded;
    auto ending = port_.end(QStringLiteral("connection_lost"), options);
    if (!port_.online() && !port_.stayOffline()) {
        port_.setDisplay(kHoldEnded + QStringLiteral(" Reconnecting…"));
    }
    port_.changed();
    co_await std::move(ending);
}

void HeldSession::clearHold() {
    hold_.clear();
    port_.resetHoldAttempts();
}

QCoro::Task<> HeldSession::endHeld() {
    if (!hold_.heldSessionId() || !slot_.session) {
        co_return;
    }
    EndOptions options;
    options.remote = true;
    co_await port_.end(QStringLiteral("connection_lost"), options);
}

QCoro::Task<bool> HeldSession::finishHold(std::optional<Json> answer) {
    const std::optional<QString> held = hold_.heldSessionId();
    const std::optional<SessionRecord> record = slot_.record;
    clearHold();
    if (!held || !slot_.session || !record || slot_.sessionId() != *held) {
        co_return false;
    }
    const QString role = slot_.host() ? QStringLiteral("host") : QStringLiteral("controller");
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
        co_await port_.tampered();
        co_return false;
    }
    if (outcome.kind == ResumeOutcome::Kind::Over) {
        slot_.noteEnded(*held);
        EndOptions options;
        options.remote = true;
        options.endedBy = outcome.endedBy;
        const Json reason = outcome.reason.toStdString();
        const Json ender = outcome.endedBy ? Json(outcome.endedBy->toStdString()) : Json();
        options.display = outcome.reason == QLatin1String("connection_lost") && !outcome.endedBy
                              ? kHoldEnded
                              : endReasonDisplay(reason, role, slot_.peerRawName(), ender, true);
        co_await port_.end(outcome.reason, options);
        co_return false;
    }
    const Json service = outcome.session;
    co_await takeOverResumed(service, outcome, *held);
    co_return true;
}

QCoro::Task<> HeldSession::takeOverResumed(Json service, ResumeOutcome outcome, QString held) {
    QPointer<HeldSession> guard(this);
    for (const char* key : {"acceptedAt", "connectedAt", "authenticatedAt"}) {
        const Json* value = json::member(service, key);
        if (value != nullptr && !value->is_null()) {
            (*slot_.session)[key] = *value;
        }
    }
    const Json* epochValue = json::member(service, "permissionEpoch");
    const int serviceEpoch =
        epochValue != nullptr && epochValue->is_number() ? static_cast<int>(epochValue->get<double>()) : 0;
    const Json* serviceList = json::member(service, "capabilities");
    const QStringList offered = stringsOf(service, "capabilities");
    if (slot_.host()) {
        const QStringList own = stringsOf(*slot_.session, "capabilities");
        QStringList granted;
        for (const QString& capability :
             slot_.record->narrow(serviceList != nullptr ? *serviceList : Json())) {
            if (own.contains(capability)) {
                granted << capability;
            }
        }
        (*slot_.session)["capabilities"] = jsonList(granted);
        (*slot_.session)["permissionEpoch"] = std::max(slot_.epoch(), serviceEpoch);
        port_.permissionsChanged();
        if (granted.size() != offered.size() || slot_.permissionsUnsynced) {
            co_await port_.syncPermissions();
            if (!guard || slot_.sessionId() != held) {
                co_return;
            }
        }
    } else if (slot_.epoch() < serviceEpoch) {
        const Json update = {{"sessionId", held.toStdString()},
                             {"capabilities", jsonList(offered)},
                             {"permissionEpoch", serviceEpoch}};
        port_.applyPermissions(update);
    } else if (slot_.epoch() == serviceEpoch) {
        QStringList kept;
        for (const QString& capability : stringsOf(*slot_.session, "capabilities")) {
            if (offered.contains(capability)) {
                kept << capability;
            }
        }
        const Json update = {{"sessionId", held.toStdString()},
                             {"capabilities", jsonList(kept)},
                             {"permissionEpoch", slot_.epoch()}};
        port_.applyPermissions(update);
    }
    std::optional<SessionHold::PartnerAway> partnerAway;
    if (outcome.peerAway) {
        const milliseconds at = now();
        const int grace = port_.graceSeconds();
        const int left = outcome.peerGraceSeconds.value_or(0);
        partnerAway =
            SessionHold::PartnerAway{slot_.host() ? QStringLiteral("controller") : QStringLiteral("host"),
                                     at - std::chrono::seconds(grace - left),
                                     at + std::chrono::seconds(outcome.peerGraceSeconds.value_or(grace))};
    }
    hold_.resumed(partnerAway);
}

void HeldSession::sessionPeer(const Json& message) {
    if (!slot_.session || slot_.pending() || textOf(message, "sessionId") != slot_.sessionId()) {
        return;
    }
    const QString partner = slot_.host() ? QStringLiteral("controller") : QStringLiteral("host");
    if (textOf(message, "role") != partner) {
        return;
    }
    const QString state = textOf(message, "state");
    if (state == QLatin1String("away")) {
        const Json* given = json::member(message, "graceSeconds");
        int grace = validGrace(given != nullptr ? *given : Json());
        if (grace == 0) {
            grace = port_.graceSeconds();
        }
        hold_.partnerAwayFor(partner, std::chrono::seconds(grace));
    } else if (state == QLatin1String("back")) {
        hold_.partnerBack();
    } else {
        hold_.syncLineTicker();
    }
}

}  // namespace corvane
