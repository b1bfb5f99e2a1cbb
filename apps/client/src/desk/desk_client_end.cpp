// Ending a session: the one way every session and request ends, its reports to the service and
// the line left for the user.
#include <QCoroTimer>

#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "files/file_transfer.h"
#include "presence/retryable.h"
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

QCoro::Task<> DeskClient::reportEnd(QString id, QString reason, bool retry, milliseconds limit) {
    const Json body = {{"reason", reason.toStdString()}};
    QPointer<DeskClient> guard(this);
    try {
        co_await apiAs("POST", sessionPath(id, "end"), body, ApiAuth::Device, limit);
    } catch (...) {
        if (guard && retry && retryableConnectError(std::current_exception())) {
            slot_->pendingEndReport = std::make_pair(id, reason);
        }
    }
}

// The service took our request but its announcement has not come back yet, so the person already
// sees "Waiting for approval": ending now must still reach the service, or the host keeps asking.
QCoro::Task<> DeskClient::endUnseenRequest(QString reason) {
    const QString id = *slot_->ownRequestPending;
    ownRequestSeen(id);
    noteEnded(id);
    const QString controller = QStringLiteral("controller");
    link_.display = endReasonLabel(reason, controller, std::nullopt, controller);
    emit changed();
    co_await reportEnd(id, reason, true, milliseconds(3000));
}

QCoro::Task<> DeskClient::retryPendingEndReport() {
    if (!slot_->pendingEndReport) {
        co_return;
    }
    const auto report = *slot_->pendingEndReport;
    slot_->pendingEndReport.reset();
    QPointer<DeskClient> guard(this);
    const Json body = {{"reason", report.second.toStdString()}};
    try {
        co_await apiAs("POST", sessionPath(report.first, "end"), body, ApiAuth::Device, milliseconds(5000));
    } catch (...) {
        if (guard && retryableConnectError(std::current_exception()) && !slot_->pendingEndReport) {
            slot_->pendingEndReport = report;
        }
    }
}

QCoro::Task<> DeskClient::end(QString reason, EndOptions options) {
    if (slot_->ending) {
        co_return;
    }
    slot_->ending = true;
    QPointer<DeskClient> guard(this);
    if (!slot_->session && slot_->ownRequestPending && !options.remote && !options.fromPeer) {
        co_await endUnseenRequest(reason);
        if (guard) {
            slot_->ending = false;
        }
        co_return;
    }

    const QString id = sessionId();
    const bool existed = slot_->session.has_value();
    const QString role = viewerRole();
    const std::optional<QString> rawName = peerRawName();
    const bool hosted = host();
    const bool wasPending = pending();
    const QString name = peerName();
    // A partner away from the service may come back and report its end itself; ours waits for that.
    const bool partnerWasAway = options.fromPeer && hold_->partnerLost();
    const milliseconds lateReportDelay = std::chrono::seconds(hub()->link_.graceSeconds + 5);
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
    slot_->permissionsUnsynced = false;

    if (existed && !hosted) {
        std::optional<std::chrono::microseconds> waited;
        if (wasPending && slot_->requestedAt) {
            waited = std::chrono::microseconds(now() - *slot_->requestedAt);
        }
        const QString desk = textOf(*slot_->session, "hostPublicId");
        slot_->refusals.noteRefusal(id, desk.isEmpty() ? slot_->lastTarget : desk,
                                    refusalOf(false, ender, waited, reason, sessionUnattended()), now());
    }
    slot_->requestDeadline.reset();

    // Stop takes effect at once, not once the service has heard of it: the screen and sound stop
    // leaving this desk, the capture is let go, and remote input is shut out past its epoch with
    // the helper stopped (which lets go of whatever it held).
    stopSharing();
    inputSessionEnded();
    files_->sessionEnded();
    minimizeSessionEnded();

    bool reported = false;
    if (existed && !options.remote && !options.fromPeer && link_.online) {
        co_await reportEnd(id, reason, true, milliseconds(3000));
        reported = true;
        if (!guard) {
            co_return;
        }
    }

    sendStop(reason, options);
    unattendedSessionEnded(reason);
    slot_->session.reset();
    slot_->record.reset();
    forgetPeerState();
    slot_->stopRequestWindow();
    slot_->offeredCapabilities.reset();
    releasePeer(id);

    if (existed || options.display) {
        link_.display =
            options.display ? *options.display : endReasonLabel(shownReason, role, rawName, ender);
        if (hosted) {
            setHostNotice(options.display ? *options.display
                                          : hostEndNotice(shownReason, name, rawName, ender, wasPending));
            slot_->endReason = reason;
            link_.display = link_.online ? QStringLiteral("Ready to connect") : QStringLiteral("Offline");
        }
    }
    if (existed) {
        slot_->recentPeerDisconnect.reset();
        if (options.fromPeer && link_.online && reason == QLatin1String("peer_disconnected") &&
            options.peerEndedBy == role) {
            slot_->recentPeerDisconnect =
                PeerDisconnect{now(), hub()->link_.generation, hosted,
                               hosted ? notices_.hostNotice : QString(), link_.display};
        }
    }
    slot_->ending = false;
    emit changed();

    if (existed && !options.remote && !reported) {
        if (options.fromPeer) {
            const QString late = lateReportReason(reason, role);
            if (isServiceOwnedReason(reason)) {
                if (!slot_->endedBefore(id)) {
                    const QString code =
                        hosted ? QStringLiteral("controller_stopped") : QStringLiteral("host_stopped");
                    slot_->keepForwardedEnd(id, {refreshCount(), code, hosted,
                                                 endReasonLabel(code, role, rawName, otherRole(role)),
                                                 hosted ? notices_.hostNotice : link_.display});
                }
            } else if (partnerWasAway) {
                QTimer::singleShot(lateReportDelay, this, [this, id, late] {
                    if (!slot_->endedBefore(id)) {
                        reportEnd(id, late, false, milliseconds(3000));
                    }
                });
            } else if (!slot_->endedBefore(id)) {
                co_await reportEnd(id, late, false, milliseconds(3000));
            }
        } else {
            co_await reportEnd(id, reason, true, milliseconds(12000));
        }
    }
    if (guard && link_.online) {
        try {
            co_await refresh();
        } catch (...) {
        }
    }
}

QCoro::Task<bool> DeskClient::confirmForwardedEnds(Json history, int count) {
    if (slot_->forwardedEnds.isEmpty()) {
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
    for (auto it = slot_->forwardedEnds.begin(); it != slot_->forwardedEnds.end();) {
        if (it->second.after >= count) {
            ++it;
            continue;
        }
        const auto [id, forwarded] = *it;
        it = slot_->forwardedEnds.erase(it);
        const QString state = states.value(id);
        if (slot_->endedBefore(id) ||
            !(state == QLatin1String("requested") || state == QLatin1String("accepted") ||
              state == QLatin1String("connected"))) {
            continue;
        }
        reports.append({id, forwarded.code});
        if (!forwarded.shown.isEmpty()) {
            if (forwarded.host && forwarded.shown == notices_.hostNotice) {
                setHostNotice(forwarded.label);
                slot_->endReason.clear();
            } else if (!forwarded.host && forwarded.shown == link_.display) {
                link_.display = forwarded.label;
            }
        }
    }
    if (reports.isEmpty()) {
        co_return false;
    }
    emit changed();
    QPointer<DeskClient> guard(this);
    for (const auto& [id, code] : reports) {
        co_await reportEnd(id, code, false, milliseconds(3000));
        if (!guard) {
            co_return false;
        }
    }
    co_return true;
}

}  // namespace corvane
