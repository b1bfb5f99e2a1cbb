// Holding a live session through a short loss of the service: the peer connection keeps running
// while the desk reconnects and claims the session back; the service's answer resumes it, ends
// it, or (when its details changed) ends it for safety.
#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "quality/quality_loop.h"
#include "session/connection_timing.h"
#include "wire/end_reason_labels.h"

namespace corvane {

namespace {

const QString kRestartingLine =
    QStringLiteral("The Corvane service is restarting. The session continues meanwhile.");
const QString kLostLine =
    QStringLiteral("Lost the connection to the Corvane service. The session continues while it reconnects.");
const QString kHoldEnded = QStringLiteral("The connection to the service was lost, so the session ended.");
constexpr milliseconds kTickPeriod(250);
constexpr milliseconds kAwayShownAfter(3000);
constexpr milliseconds kReconnectedShown(3000);
constexpr milliseconds kCountdownFrom(10000);

}  // namespace

bool DeskClient::graceOffered() const {
    const DeskClient* h = hub();
    return h->link_.serverFeatures.contains(QStringLiteral("session.resume")) && h->link_.graceSeconds > 0;
}

bool DeskClient::liveTimers() const {
    if (!graceOffered() || !session_ || pending()) {
        return false;
    }
    return textOf(*session_, "state") == QLatin1String("connected") || peerConnected();
}

bool DeskClient::canHold(std::optional<int> code) const {
    const DeskClient* h = hub();
    if (!liveTimers() || h->link_.stayOffline || h->deviceBlocked() || !peerConnected() || slot_.ending ||
        code == 1008 || code == 4409) {
        return false;
    }
    // An unattended session is held only once its sign-in succeeded, and this desk does not sign
    // in unattended sessions.
    return !sessionUnattended();
}

void DeskClient::startHold(std::optional<int> code) {
    const QString id = sessionId();
    hold_.heldSessionId = id;
    hold_.serviceRestarting = code == 1012;
    resetHoldAttempts();
    const milliseconds at = now();
    const milliseconds last = link_.lastIncoming.value_or(at);
    hold_.deadline = milliseconds(holdDeadline(at.count(), last.count(), hub()->link_.graceSeconds));
    hold_.timer.stop();
    QObject::disconnect(&hold_.timer, nullptr, this, nullptr);
    QObject::connect(&hold_.timer, &QTimer::timeout, this, [this, id] { holdExpired(id); });
    hold_.timer.setSingleShot(true);
    hold_.timer.start(std::max(milliseconds(0), *hold_.deadline - at));
    const Json lost = {{"v", 1}, {"type", "signaling"}, {"state", "lost"}};
    sendControl(lost);
    syncLineTicker();
}

QString DeskClient::holdingDisplay() const {
    return hold_.serviceRestarting ? kRestartingLine : kLostLine;
}

QCoro::Task<> DeskClient::holdExpired(QString id) {
    if (hold_.heldSessionId != id || sessionId() != id || !session_) {
        co_return;
    }
    QPointer<DeskClient> guard(this);
    EndOptions options;
    options.display = kHoldEnded;
    auto ending = end(QStringLiteral("connection_lost"), options);
    if (!link_.online && !hub()->link_.stayOffline) {
        link_.display = kHoldEnded + QStringLiteral(" Reconnecting…");
    }
    emit changed();
    co_await std::move(ending);
}

void DeskClient::clearHold() {
    hold_.heldSessionId.reset();
    hold_.timer.stop();
    hold_.deadline.reset();
    hold_.serviceRestarting = false;
    resetHoldAttempts();
}

void DeskClient::forgetPeerState() {
    clearHold();
    setPeerConnected(false);
    stopPeerInterruption();
    hold_.partnerAway.reset();
    hold_.partnerSignalLost = false;
    hold_.partnerSignalLostAt.reset();
    hold_.reconnectedAt.reset();
    syncLineTicker();
}

QCoro::Task<> DeskClient::endHeld() {
    if (!heldSessionId() || !session_) {
        co_return;
    }
    EndOptions options;
    options.remote = true;
    co_await end(QStringLiteral("connection_lost"), options);
}

QCoro::Task<bool> DeskClient::finishHold(std::optional<Json> answer) {
    const std::optional<QString> held = hold_.heldSessionId;
    const std::optional<SessionRecord> record = slot_.record;
    clearHold();
    if (!held || !session_ || !record || sessionId() != *held) {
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
            (*session_)[key] = *value;
        }
    }
    const Json* epochValue = json::member(service, "permissionEpoch");
    const int serviceEpoch =
        epochValue != nullptr && epochValue->is_number() ? static_cast<int>(epochValue->get<double>()) : 0;
    const Json* serviceList = json::member(service, "capabilities");
    const QStringList offered = stringsOf(service, "capabilities");
    if (host()) {
        const QStringList own = stringsOf(*session_, "capabilities");
        QStringList granted;
        for (const QString& capability :
             slot_.record->narrow(serviceList != nullptr ? *serviceList : Json())) {
            if (own.contains(capability)) {
                granted << capability;
            }
        }
        (*session_)["capabilities"] = jsonList(granted);
        (*session_)["permissionEpoch"] = std::max(epoch(), serviceEpoch);
        emit permissionsChanged();
        if (granted.size() != offered.size() || slot_.permissionsUnsynced) {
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
        for (const QString& capability : stringsOf(*session_, "capabilities")) {
            if (offered.contains(capability)) {
                kept << capability;
            }
        }
        const Json update = {{"sessionId", held.toStdString()},
                             {"capabilities", jsonList(kept)},
                             {"permissionEpoch", epoch()}};
        applyPermissions(update);
    }
    const milliseconds at = now();
    if (outcome.peerAway) {
        const int grace = hub()->link_.graceSeconds;
        const int left = outcome.peerGraceSeconds.value_or(0);
        hold_.partnerAway = PartnerAway{host() ? QStringLiteral("controller") : QStringLiteral("host"),
                                        at - std::chrono::seconds(grace - left),
                                        at + std::chrono::seconds(outcome.peerGraceSeconds.value_or(grace))};
    } else {
        hold_.partnerAway.reset();
    }
    const Json back = {{"v", 1}, {"type", "signaling"}, {"state", "back"}};
    sendControl(back);
    hold_.reconnectedAt = at;
    syncLineTicker();
}

void DeskClient::partnerSignaling(const Json& message) {
    const QString state = textOf(message, "state");
    if (state == QLatin1String("lost")) {
        hold_.partnerSignalLost = true;
        if (!hold_.partnerSignalLostAt) {
            hold_.partnerSignalLostAt = now();
        }
    } else if (state == QLatin1String("back")) {
        hold_.partnerSignalLost = false;
        hold_.partnerSignalLostAt.reset();
    }
    syncLineTicker();
    emit changed();
}

void DeskClient::sessionPeer(const Json& message) {
    if (!session_ || pending() || textOf(message, "sessionId") != sessionId()) {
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
            grace = hub()->link_.graceSeconds;
        }
        const milliseconds at = now();
        hold_.partnerAway = PartnerAway{partner, at, at + std::chrono::seconds(grace)};
    } else if (state == QLatin1String("back")) {
        hold_.partnerAway.reset();
        hold_.partnerSignalLost = false;
        hold_.partnerSignalLostAt.reset();
    }
    syncLineTicker();
}

void DeskClient::syncLineTicker() {
    if (!hold_.heldSessionId && !hold_.partnerAway && !hold_.partnerSignalLost && !hold_.reconnectedAt) {
        hold_.lineTicker.stop();
        return;
    }
    if (!hold_.lineTicker.isActive()) {
        QObject::disconnect(&hold_.lineTicker, nullptr, this, nullptr);
        QObject::connect(&hold_.lineTicker, &QTimer::timeout, this, [this] { lineTick(); });
        hold_.lineTicker.start(kTickPeriod);
    }
}

void DeskClient::lineTick() {
    const milliseconds at = now();
    if (hold_.heldSessionId && hold_.deadline && at >= *hold_.deadline) {
        holdExpired(*hold_.heldSessionId);
    }
    if (hold_.reconnectedAt && at - *hold_.reconnectedAt >= kReconnectedShown) {
        hold_.reconnectedAt.reset();
    }
    const QString signature =
        QStringList{holdLine().value_or(QString()), partnerAwayLine().value_or(QString()),
                    reconnectedRecently() ? QStringLiteral("1") : QStringLiteral("0"),
                    peerInterrupted() ? QStringLiteral("1") : QStringLiteral("0")}
            .join(QLatin1Char('|'));
    if (signature != hold_.lastLine) {
        hold_.lastLine = signature;
        emit changed();
    }
    syncLineTicker();
}

std::optional<QString> DeskClient::holdLine() const {
    if (!hold_.heldSessionId || !hold_.deadline || !session_) {
        return std::nullopt;
    }
    QStringList parts{holdingDisplay()};
    if (host()) {
        parts << QStringLiteral("Sharing continues. Stop ends the session now.");
    }
    const milliseconds left = *hold_.deadline - now();
    if (left > milliseconds(0) && left <= kCountdownFrom) {
        parts << holdCountdown(countdownSeconds(left));
    }
    return parts.join(QLatin1Char(' '));
}

std::optional<QString> DeskClient::partnerAwayLine() const {
    if (!session_ || pending() || hold_.heldSessionId || peerInterrupted()) {
        return std::nullopt;
    }
    std::optional<milliseconds> since;
    if (hold_.partnerAway) {
        since = hold_.partnerAway->since;
    }
    if (hold_.partnerSignalLost && hold_.partnerSignalLostAt) {
        since = since ? std::min(*since, *hold_.partnerSignalLostAt) : *hold_.partnerSignalLostAt;
    }
    const milliseconds at = now();
    if (!since || at - *since < kAwayShownAfter) {
        return std::nullopt;
    }
    QString line = partnerAwayText(peerRawName().value_or(QString()));
    if (hold_.partnerAway) {
        const milliseconds left = hold_.partnerAway->until - at;
        if (left > milliseconds(0) && left <= kCountdownFrom) {
            line += QLatin1Char(' ') + partnerAwayCountdown(countdownSeconds(left));
        }
    }
    return line;
}

bool DeskClient::reconnectedRecently() const {
    return hold_.reconnectedAt && session_ && now() - *hold_.reconnectedAt < kReconnectedShown;
}

bool DeskClient::reconnectingByItself() const {
    if (link_.online || link_.stayOffline || link_.replaced) {
        return false;
    }
    if (reconnectScheduled()) {
        return true;
    }
    if ((!link_.connecting && link_.socket == nullptr) || !link_.automaticConnect) {
        return false;
    }
    return reconnectAttempts() > 0 || holdAttempts() > 0 || anySessionHeld() || link_.everOnline;
}

void DeskClient::onPeerConnected() {
    stopPeerInterruption();
    link_.display = heldSessionId() ? holdingDisplay() : QStringLiteral("Connected");
    if (peerConnected() || !session_) {
        emit changed();
        return;
    }
    setPeerConnected(true);
    const Json connected = {{"type", "session.connected"}, {"sessionId", sessionId().toStdString()}};
    send(connected);
    if (hub()->link_.online) {
        hub()->armWatchdog();
    }
    quality().start();
    liveSessionAuthorized();
    emit changed();
}

}  // namespace corvane
