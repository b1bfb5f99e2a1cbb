#include "session_slot/session_requests.h"

#include <QPointer>
#include <QUuid>

#include "core/errors.h"
#include "corvane/json/strict.h"
#include "presence/api_answer.h"
#include "session/capabilities.h"
#include "session/request_texts.h"
#include "session/session_record.h"
#include "session_slot/session_slot.h"
#include "wire/desk_ids.h"
#include "wire/end_reason_labels.h"
#include "wire/end_reasons.h"
#include "wire/endpoints.h"

namespace corvane {

namespace {

const QString kRelayMissing =
    QStringLiteral("Relay-only is selected on this device, but this service offers no TURN relay.");

}  // namespace

SessionRequests::SessionRequests(SessionSlot& slot, const MonotonicClock& clock, RequestPort port)
    : slot_(slot), clock_(clock), port_(std::move(port)) {}

QCoro::Task<> SessionRequests::request(QString deskId, bool unattended) {
    if (port_.exitingForUpdate()) {
        throw StateError(QStringLiteral("Corvane is restarting to finish its update."));
    }
    if (slot_.session) {
        throw StateError(QStringLiteral("End the current session first"));
    }
    if (!port_.online()) {
        throw StateError(QStringLiteral("Go online first."));
    }
    if (slot_.requesting) {
        throw StateError(QStringLiteral("Your request is already on its way."));
    }
    if (port_.updateRequired()) {
        throw StateError(
            QStringLiteral("Update Corvane first: this version can no longer connect or accept requests."));
    }
    if (auto problem = deskIdError(deskId, port_.publicId())) {
        throw StateError(*problem);
    }
    const QString desk = normalizeDeskId(deskId);
    if (port_.relayOnly() && port_.relayAvailable() == false) {
        port_.setDisplay(kRelayMissing);
        slot_.lastTarget = desk;
        port_.changed();
        throw StateError(kRelayMissing);
    }
    slot_.unattendedRequest = unattended;
    slot_.refusalAction.reset();
    port_.requesting();
    slot_.requesting = true;
    if (desk != slot_.lastTarget && !slot_.session) {
        port_.setDisplay(port_.online() ? QStringLiteral("Ready to connect") : QStringLiteral("Offline"));
    }
    slot_.lastTarget = desk;
    slot_.pruneWaits();
    const OwnRefusal kind = slot_.refusals.ownRefusal(desk);
    slot_.requestedAt = now();
    port_.changed();

    const QString requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    port_.rememberOwnRequest(requestId);
    port_.setTabRequest(requestId);
    Json body = {{"targetPublicId", desk.toStdString()},
                 {"requestId", requestId.toStdString()},
                 {"requestedCapabilities", jsonList(allCapabilities())}};
    if (unattended) {
        body["mode"] = "unattended";
    }
    QPointer<SessionRequests> guard(this);
    std::exception_ptr failure;
    Json answer;
    try {
        answer = co_await port_.post(QStringLiteral("/v1/sessions"), body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    if (failure) {
        co_await failedRequest(failure, requestId, unattended, kind);
        co_return;
    }
    const QString echoId = textOf(answer, "sessionId");
    if (!echoId.isEmpty() && !slot_.session && !slot_.endedBefore(echoId)) {
        slot_.awaitOwnRequest(echoId);
    }
    slot_.requesting = false;
    port_.changed();
    if (!slot_.session) {
        port_.setDisplay(unattended ? QStringLiteral("Requesting unattended access")
                                    : QStringLiteral("Waiting for approval"));
        port_.changed();
    }
}

QCoro::Task<> SessionRequests::failedRequest(std::exception_ptr failure, QString requestId, bool unattended,
                                             OwnRefusal kind) {
    slot_.requesting = false;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& e) {
        if (port_.tabRequest() == requestId) {
            port_.setTabRequest(std::nullopt);
        }
        const QString code = e.code.value_or(QString());
        const QString cause = e.cause.value_or(QString());
        if (code == QLatin1String("TARGET_UNAVAILABLE") && port_.signedInToAccount()) {
            // The account's list of desks may say more about this one than it did.
            port_.refreshAccount();
        }
        if (code == QLatin1String("UPDATE_REQUIRED") && cause == QLatin1String("min_version")) {
            const QString text = serviceText(
                e, QStringLiteral(
                       "This version of Corvane is no longer supported. Download the latest version at "
                       "%1.")
                       .arg(downloadPage()));
            port_.setDisplay(text);
            if (text != QLatin1String("The other desk must update Corvane before it can be reached.")) {
                slot_.refusalAction = QStringLiteral("update");
            }
            port_.changed();
            throw ApiError(e.status, e.code, text, e.body, e.retryAfter, e.cause);
        }
        std::optional<QString> text;
        if (code == QLatin1String("TARGET_UNAVAILABLE") && cause == QLatin1String("offline_notified")) {
            text = QStringLiteral("This desk is offline. Its owner has been notified.");
        } else if (code == QLatin1String("TARGET_UNAVAILABLE") &&
                   cause == QLatin1String("offline_recorded")) {
            text = QStringLiteral(
                "This desk is offline. Its owner will see that you tried when it is back online.");
        } else {
            text = sessionRequestMessage(code, port_.deskName(slot_.lastTarget).value_or(QString()), kind,
                                         cause == QLatin1String("pair_limit"), e.retryAfter, unattended);
        }
        if (code == QLatin1String("RATE_LIMITED") && e.retryAfter.value_or(0) > 0) {
            const bool pairLimit = cause == QLatin1String("pair_limit");
            slot_.refusals.addCooldown(slot_.lastTarget, kind, now() + std::chrono::seconds(*e.retryAfter),
                                       pairLimit && unattended);
            slot_.scheduleWaitExpiry();
        } else {
            port_.setDisplay(text.value_or(e.message));
        }
        port_.changed();
        if (text) {
            throw ApiError(e.status, e.code, *text, e.body, e.retryAfter, e.cause);
        }
        throw;
    } catch (const std::exception& e) {
        port_.setDisplay(port_.connectErrorMessage(e));
        port_.changed();
        throw;
    }
    co_return;
}

void SessionRequests::cancelRequest(const QString& id) {
    if (id.isEmpty()) {
        return;
    }
    auto cancel = [](QPointer<SessionRequests> requests, QString path) -> QCoro::Task<> {
        const Json body = {{"reason", "request_cancelled"}};
        try {
            if (requests) {
                co_await requests->port_.post(path, body);
            }
        } catch (...) {
            // The request ends at the service on its own when it expires.
        }
    };
    cancel(QPointer<SessionRequests>(this), SessionSlot::sessionPath(id, "end"));
}

QCoro::Task<> SessionRequests::declineAsBusy(QString id) {
    const Json body = {{"accept", false}, {"capabilities", Json::array()}};
    co_await port_.post(SessionSlot::sessionPath(id, "consent"), body);
}

QCoro::Task<> SessionRequests::tampered() {
    EndOptions options;
    options.display = QStringLiteral("The service changed this session's details; it was ended for safety");
    co_await port_.end(slot_.host() ? QStringLiteral("host_stopped") : QStringLiteral("controller_stopped"),
                       options);
}

QCoro::Task<> SessionRequests::sessionRequested(const Json& message) {
    const Json* object = json::object(message, "session");
    if (object == nullptr) {
        co_return;
    }
    const Json incoming = *object;
    const QString id = textOf(incoming, "id");
    port_.requestDequeued(id);
    if (port_.exitingForUpdate()) {
        port_.declineOnQuit(id);
        co_return;
    }
    const bool ownRequest = textOf(incoming, "controllerDeviceId") == port_.deviceId();
    const bool forThisHost = textOf(incoming, "hostDeviceId") == port_.deviceId();
    if ((port_.isSatellite() && !ownRequest) || slot_.endedBefore(id)) {
        co_return;
    }
    if (!port_.isSatellite() && ownRequest) {
        const Json* requestId = json::member(incoming, "requestId");
        if (requestId != nullptr && requestId->is_string() &&
            !port_.ownRequestKnown(QString::fromStdString(requestId->get<std::string>()))) {
            cancelRequest(id);  // a request of an earlier run of this desk
            co_return;
        }
    }
    if (slot_.session && slot_.sessionId() != id) {
        if (forThisHost) {
            // Busy: this desk hosts one session at a time. A failure here concerns only the
            // stranger's request, never the running session.
            try {
                co_await declineAsBusy(id);
            } catch (...) {
            }
        }
        co_return;
    }
    if (slot_.session) {
        if (slot_.record && !slot_.record->matches(incoming)) {
            co_await tampered();
        }
        co_return;
    }
    if (!ownRequest && !forThisHost) {
        co_return;  // neither end of it is this desk
    }

    slot_.record = SessionRecord::of(incoming);
    slot_.session = incoming;
    port_.sessionStarting(!slot_.host() && slot_.unattended() && slot_.unattendedRequest);
    slot_.ownRequestSeen(id);
    port_.tabSession(id);
    if (port_.tabRequest() == textOf(incoming, "requestId")) {
        port_.setTabRequest(std::nullopt);
    }
    // The answer window the person sees and the real time-out are the same window.
    const std::chrono::milliseconds window = SessionSlot::requestWindow(incoming);
    slot_.startRequestWindow(window);
    if (!slot_.host()) {
        const QStringList offered = stringsOf(incoming, "capabilities");
        slot_.offeredCapabilities = QSet<QString>(offered.begin(), offered.end());
    } else {
        slot_.offeredCapabilities.reset();
    }
    slot_.controlSeen = false;
    port_.setHostNotice(QString());

    if (slot_.host() && port_.relayOnly() && port_.relayAvailable() == false) {
        EndOptions options;
        options.display =
            QStringLiteral("A request from %1 was refused: %2").arg(slot_.peerName(), kRelayMissing);
        co_await port_.end(QStringLiteral("relay_required"), options);
        co_return;
    }
    if (slot_.host() && slot_.unattended()) {
        port_.setDisplay(QStringLiteral("Unattended request from %1").arg(slot_.peerName()));
        co_await port_.consentUnattended();
        co_return;
    }
    if (slot_.host()) {
        port_.setDisplay(QStringLiteral("Incoming connection"));
        port_.askHost();
    } else if (slot_.unattended()) {
        port_.setDisplay(QStringLiteral("Requesting unattended access to %1").arg(slot_.requestTarget()));
    } else {
        port_.setDisplay(QStringLiteral("Waiting for approval from %1").arg(slot_.requestTarget()));
    }
}

QCoro::Task<> SessionRequests::sessionAccepted(const Json& message) {
    const Json* object = json::object(message, "session");
    if (object == nullptr || !slot_.session || textOf(*object, "id") != slot_.sessionId()) {
        co_return;
    }
    Json accepted = *object;
    if (slot_.record && !slot_.record->matches(accepted)) {
        co_await tampered();
        co_return;
    }
    if (slot_.host() && slot_.record) {
        const Json* list = json::member(accepted, "capabilities");
        accepted["capabilities"] = jsonList(slot_.record->narrow(list != nullptr ? *list : Json()));
    }
    slot_.session = accepted;
    port_.inputStarted();
    slot_.stopRequestWindow();
    port_.setDisplay(!slot_.host() && slot_.unattended()
                         ? QStringLiteral("Connecting, then authenticating with the host")
                         : QStringLiteral("Establishing encrypted connection"));
    port_.changed();
    co_await port_.startPeer();
}

QCoro::Task<> SessionRequests::sessionClosed(const Json& message) {
    const QString id = textOf(message, "sessionId");
    if (!id.isEmpty()) {
        slot_.ownRequestSeen(id);
        slot_.noteEnded(id);
    }
    if (id.isEmpty() || id != slot_.sessionId()) {
        co_return;
    }
    const QString reason = textOf(message, "reason");
    const Json* endedBy = json::member(message, "endedBy");
    const std::optional<QString> ender = endedByRole(endedBy != nullptr ? *endedBy : Json());
    EndOptions options;
    options.remote = true;
    options.endedBy = ender;
    const Json* reasonValue = json::member(message, "reason");
    options.display =
        reason.trimmed().isEmpty()
            ? QStringLiteral("The session ended")
            : endReasonDisplay(reasonValue != nullptr ? *reasonValue : Json(), slot_.viewerRole(),
                               slot_.peerRawName(), ender ? Json(ender->toStdString()) : Json(), true);
    co_await port_.end(reason, options);
}

}  // namespace corvane
