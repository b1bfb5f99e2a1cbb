#include "session_slot/session_ending.h"

#include <QPointer>
#include <QTimer>

#include "corvane/json/strict.h"
#include "presence/retryable.h"
#include "session/session_record.h"
#include "session_slot/session_slot.h"
#include "wire/end_reason_labels.h"
#include "wire/end_reasons.h"
#include "wire/refusal.h"

namespace corvane {

namespace {

QString otherRole(const QString& role) {
    return role == QLatin1String("host") ? QStringLiteral("controller") : QStringLiteral("host");
}

QString hostEndNotice(const QString& reason, const QString& peerName, const std::optional<QString>& rawName,
                      const std::optional<QString>& ender, bool pending) {
    const QString trimmed = reason.trimmed();
    if (pending &&
        (trimmed == QLatin1String("request_timeout") || trimmed == QLatin1String("Request expired"))) {
        return QStringLiteral("You missed a request from %1").arg(peerName);
    }
    const QString label = endReasonLabel(reason, QStringLiteral("host"), rawName, ender);
    return label.isEmpty() ? QStringLiteral("The session with %1 ended").arg(peerName) : label;
}

}  // namespace

SessionEnding::SessionEnding(SessionSlot& slot, const MonotonicClock& clock, EndingPort port)
    : slot_(slot), clock_(clock), port_(std::move(port)) {}

QCoro::Task<> SessionEnding::reportEnd(QString id, QString reason, bool retry, milliseconds limit) {
    const Json body = {{"reason", reason.toStdString()}};
    QPointer<SessionEnding> guard(this);
    try {
        co_await port_.post(SessionSlot::sessionPath(id, "end"), body, limit);
    } catch (...) {
        if (guard && retry && retryableConnectError(std::current_exception())) {
            slot_.pendingEndReport = std::make_pair(id, reason);
        }
    }
}

// The service took our request but its announcement has not come back yet, so the person already
// sees "Waiting for approval": ending now must still reach the service, or the host keeps asking.
QCoro::Task<> SessionEnding::endUnseenRequest(QString reason) {
    const QString id = *slot_.ownRequestPending;
    slot_.ownRequestSeen(id);
    slot_.noteEnded(id);
    const QString controller = QStringLiteral("controller");
    port_.setDisplay(endReasonLabel(reason, controller, std::nullopt, controller));
    port_.changed();
    co_await reportEnd(id, reason, true, milliseconds(3000));
}

QCoro::Task<> SessionEnding::retryPendingEndReport() {
    if (!slot_.pendingEndReport) {
        co_return;
    }
    const auto report = *slot_.pendingEndReport;
    slot_.pendingEndReport.reset();
    QPointer<SessionEnding> guard(this);
    const Json body = {{"reason", report.second.toStdString()}};
    try {
        co_await port_.post(SessionSlot::sessionPath(report.first, "end"), body, milliseconds(5000));
    } catch (...) {
        if (guard && retryableConnectError(std::current_exception()) && !slot_.pendingEndReport) {
            slot_.pendingEndReport = report;
        }
    }
}

QCoro::Task<> SessionEnding::end(QString reason, EndOptions options) {
    if (slot_.ending) {
        co_return;
    }
    slot_.ending = true;
    QPointer<SessionEnding> guard(this);
    if (!slot_.session && slot_.ownRequestPending && !options.remote && !options.fromPeer) {
        co_await endUnseenRequest(reason);
        if (guard) {
            slot_.ending = false;
        }
        co_return;
    }

    const QString id = slot_.sessionId();
    const bool existed = slot_.session.has_value();
    const QString role = slot_.viewerRole();
    const std::optional<QString> rawName = slot_.peerRawName();
    const bool hosted = slot_.host();
    const bool wasPending = slot_.pending();
    const QString name = slot_.peerName();
    // A partner away from the service may come back and report its end itself; ours waits for that.
    const bool partnerWasAway = options.fromPeer && port_.partnerLost();
    const milliseconds lateReportDelay = std::chrono::seconds(port_.graceSeconds() + 5);
    std::optional<QString> ender;
    if (options.remote) {
        ender = options.endedBy;
    } else if (!options.fromPeer) {
        ender = role.isEmpty() ? std::nullopt : std::optional<QString>(role);
    } else {
        ender = options.peerEndedBy ? options.peerEndedBy : std::optional<QString>(otherRole(role));
    }
    // A peer cannot speak for the service: a service-owned reason in its stop is shown as the
    // peer's own stop until the service confirms it.
    QString shownReason = reason;
    if (options.fromPeer && isServiceOwnedReason(reason)) {
        shownReason = hosted ? QStringLiteral("controller_stopped") : QStringLiteral("host_stopped");
        ender = otherRole(role);
    }
    slot_.permissionsUnsynced = false;

    if (existed && !hosted) {
        std::optional<std::chrono::microseconds> waited;
        if (wasPending && slot_.requestedAt) {
            waited = std::chrono::microseconds(now() - *slot_.requestedAt);
        }
        const QString desk = textOf(*slot_.session, "hostPublicId");
        slot_.refusals.noteRefusal(id, desk.isEmpty() ? slot_.lastTarget : desk,
                                   refusalOf(false, ender, waited, reason, slot_.unattended()), now());
    }
    slot_.requestDeadline.reset();

    // Stop takes effect at once, not once the service has heard of it: the screen and sound stop
    // leaving this desk, the capture is let go, and remote input is shut out past its epoch with
    // the helper stopped (which lets go of whatever it held).
    port_.stopAtOnce();

    bool reported = false;
    if (existed && !options.remote && !options.fromPeer && port_.online()) {
        co_await reportEnd(id, reason, true, milliseconds(3000));
        reported = true;
        if (!guard) {
            co_return;
        }
    }

    port_.sendStop(reason, options);
    // A controller's failed sign-in says more than the reason's label (the attempts left, the
    // lock-out), so its line stays.
    std::optional<QString> signInLine = port_.unattendedEnded(reason);
    if (!existed || hosted) {
        signInLine.reset();
    }
    slot_.session.reset();
    slot_.record.reset();
    port_.forgetPeerState();
    slot_.stopRequestWindow();
    slot_.offeredCapabilities.reset();
    port_.releasePeer(id);

    if (existed || options.display) {
        port_.setDisplay(signInLine        ? *signInLine
                         : options.display ? *options.display
                                           : endReasonLabel(shownReason, role, rawName, ender));
        if (hosted) {
            port_.setHostNotice(options.display
                                    ? *options.display
                                    : hostEndNotice(shownReason, name, rawName, ender, wasPending));
            slot_.endReason = reason;
            port_.setDisplay(port_.online() ? QStringLiteral("Ready to connect") : QStringLiteral("Offline"));
        }
    }
    if (existed) {
        slot_.recentPeerDisconnect.reset();
        if (options.fromPeer && port_.online() && reason == QLatin1String("peer_disconnected") &&
            options.peerEndedBy == role) {
            slot_.recentPeerDisconnect = PeerDisconnect{
                now(), port_.generation(), hosted, hosted ? port_.hostNotice() : QString(), port_.display()};
        }
    }
    slot_.ending = false;
    port_.changed();

    if (existed && !options.remote && !reported) {
        if (options.fromPeer) {
            const QString late = lateReportReason(reason, role);
            if (isServiceOwnedReason(reason)) {
                if (!slot_.endedBefore(id)) {
                    const QString code =
                        hosted ? QStringLiteral("controller_stopped") : QStringLiteral("host_stopped");
                    slot_.keepForwardedEnd(id, {port_.refreshCount(), code, hosted,
                                                endReasonLabel(code, role, rawName, otherRole(role)),
                                                hosted ? port_.hostNotice() : port_.display()});
                }
            } else if (partnerWasAway) {
                QTimer::singleShot(lateReportDelay, this, [this, id, late] {
                    if (!slot_.endedBefore(id)) {
                        reportEnd(id, late, false, milliseconds(3000));
                    }
                });
            } else if (!slot_.endedBefore(id)) {
                co_await reportEnd(id, late, false, milliseconds(3000));
            }
        } else {
            co_await reportEnd(id, reason, true, milliseconds(12000));
        }
    }
    if (guard && port_.online()) {
        try {
            co_await port_.refresh();
        } catch (...) {
        }
    }
}

QCoro::Task<bool> SessionEnding::confirmForwardedEnds(Json history, int count) {
    if (slot_.forwardedEnds.isEmpty()) {
        co_return false;
    }
    QHash<QString, QString> states;
    for (const Json& entry : history) {
        if (entry.is_object()) {
            states.insert(textOf(entry, "id"), textOf(entry, "state"));
        }
    }
    // Only ends stored before this history was asked for can be judged by it.
    QList<std::pair<QString, QString>> reports;
    for (auto it = slot_.forwardedEnds.begin(); it != slot_.forwardedEnds.end();) {
        if (it->second.after >= count) {
            ++it;
            continue;
        }
        const auto [id, forwarded] = *it;
        it = slot_.forwardedEnds.erase(it);
        const QString state = states.value(id);
        if (slot_.endedBefore(id) ||
            !(state == QLatin1String("requested") || state == QLatin1String("accepted") ||
              state == QLatin1String("connected"))) {
            continue;
        }
        reports.append({id, forwarded.code});
        if (!forwarded.shown.isEmpty()) {
            if (forwarded.host && forwarded.shown == port_.hostNotice()) {
                port_.setHostNotice(forwarded.label);
                slot_.endReason.clear();
            } else if (!forwarded.host && forwarded.shown == port_.display()) {
                port_.setDisplay(forwarded.label);
            }
        }
    }
    if (reports.isEmpty()) {
        co_return false;
    }
    port_.changed();
    QPointer<SessionEnding> guard(this);
    for (const auto& [id, code] : reports) {
        co_await reportEnd(id, code, false, milliseconds(3000));
        if (!guard) {
            co_return false;
        }
    }
    co_return true;
}

}  // namespace corvane
