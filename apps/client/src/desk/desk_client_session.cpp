// One session from request to acceptance in either role: the controller's request with its
// refusals, the service's session events, and the refusal memory.
#include <QUuid>

#include "core/quietly.h"
#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "files/file_transfer.h"
#include "presence/api_answer.h"
#include "session/request_texts.h"
#include "session_slot/session_slot.h"
#include "unattended/unattended_access.h"
#include "wire/desk_ids.h"
#include "wire/end_reason_labels.h"
#include "wire/end_reasons.h"
#include "wire/endpoints.h"
#include "wire/names.h"

namespace corvane {

namespace {

const QString kRelayMissing =
    QStringLiteral("Relay-only is selected on this device, but this service offers no TURN relay.");

}  // namespace

void DeskClient::setUpSlot() {
    SlotPort port;
    port.deviceId = [this] { return identity().deviceId; };
    port.deskName = [this](const QString& deskId) { return deskName(deskId); };
    port.waitEnded = [this] {
        link_.display = link_.online ? QStringLiteral("Ready to connect") : QStringLiteral("Offline");
    };
    port.requestExpired = [this] { end(QStringLiteral("request_timeout")); };
    port.changed = [this] { emit changed(); };
    slot_ = std::make_unique<SessionSlot>(*clock_, std::move(port));
}

QString DeskClient::sessionPath(const QString& id, const char* tail) {
    return SessionSlot::sessionPath(id, tail);
}

milliseconds DeskClient::requestWindow(const Json& session) {
    return SessionSlot::requestWindow(session);
}

QString DeskClient::sessionId() const {
    return slot_->sessionId();
}

bool DeskClient::host() const {
    return slot_->host();
}

bool DeskClient::pending() const {
    return slot_->pending();
}

bool DeskClient::sessionUnattended() const {
    return slot_->unattended();
}

QString DeskClient::viewerRole() const {
    return slot_->viewerRole();
}

std::optional<QString> DeskClient::peerRawName() const {
    return slot_->peerRawName();
}

QString DeskClient::peerName() const {
    return slot_->peerName();
}

QString DeskClient::ownStopCode() const {
    return slot_->ownStopCode();
}

QString DeskClient::requestTarget() const {
    return slot_->requestTarget();
}

int DeskClient::epoch() const {
    return slot_->epoch();
}

QSet<QString> DeskClient::capabilities() const {
    return slot_->capabilities();
}

bool DeskClient::canControl() const {
    return slot_->session && !pending() && !host() && !awaitingAuth() &&
           capabilities().contains(QStringLiteral("input.control"));
}

QCoro::Task<> DeskClient::request(QString deskId, bool unattended) {
    if (exitingForUpdate()) {
        throw StateError(QStringLiteral("Corvane is restarting to finish its update."));
    }
    if (slot_->session) {
        throw StateError(QStringLiteral("End the current session first"));
    }
    if (!link_.online) {
        throw StateError(QStringLiteral("Go online first."));
    }
    if (slot_->requesting) {
        throw StateError(QStringLiteral("Your request is already on its way."));
    }
    if (updateRequired()) {
        throw StateError(
            QStringLiteral("Update Corvane first: this version can no longer connect or accept requests."));
    }
    if (auto problem = deskIdError(deskId, identity().publicId)) {
        throw StateError(*problem);
    }
    const QString desk = normalizeDeskId(deskId);
    if (identity().relayOnly && hub()->link_.relayAvailable == false) {
        link_.display = kRelayMissing;
        slot_->lastTarget = desk;
        emit changed();
        throw StateError(kRelayMissing);
    }
    slot_->unattendedRequest = unattended;
    unattendedRequested();
    slot_->refusalAction.reset();
    startQualityMode();
    slot_->requesting = true;
    if (desk != slot_->lastTarget && !slot_->session) {
        link_.display = link_.online ? QStringLiteral("Ready to connect") : QStringLiteral("Offline");
    }
    slot_->lastTarget = desk;
    pruneWaits();
    const OwnRefusal kind = slot_->refusals.ownRefusal(desk);
    slot_->requestedAt = now();
    emit changed();

    const QString requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    rememberOwnRequest(requestId);
    hub_.tabRequestId = requestId;
    Json body = {{"targetPublicId", desk.toStdString()},
                 {"requestId", requestId.toStdString()},
                 {"requestedCapabilities", jsonList(allCapabilities())}};
    if (unattended) {
        body["mode"] = "unattended";
    }
    QPointer<DeskClient> guard(this);
    std::exception_ptr failure;
    Json answer;
    try {
        answer = co_await api("POST", QStringLiteral("/v1/sessions"), body);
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
    if (!echoId.isEmpty() && !slot_->session && !slot_->endedBefore(echoId)) {
        slot_->awaitOwnRequest(echoId);
    }
    slot_->requesting = false;
    emit changed();
    if (!slot_->session) {
        link_.display = unattended ? QStringLiteral("Requesting unattended access")
                                   : QStringLiteral("Waiting for approval");
        emit changed();
    }
}

QCoro::Task<> DeskClient::failedRequest(std::exception_ptr failure, QString requestId, bool unattended,
                                        OwnRefusal kind) {
    slot_->requesting = false;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& e) {
        if (hub_.tabRequestId == requestId) {
            hub_.tabRequestId.reset();
        }
        const QString code = e.code.value_or(QString());
        const QString cause = e.cause.value_or(QString());
        if (code == QLatin1String("TARGET_UNAVAILABLE") && accountsOn() && signedIn()) {
            // The account's list of desks may say more about this one than it did.
            quietly(refreshAccount());
        }
        if (code == QLatin1String("UPDATE_REQUIRED") && cause == QLatin1String("min_version")) {
            const QString text = serviceText(
                e, QStringLiteral(
                       "This version of Corvane is no longer supported. Download the latest version at "
                       "%1.")
                       .arg(downloadPage()));
            link_.display = text;
            if (text != QLatin1String("The other desk must update Corvane before it can be reached.")) {
                slot_->refusalAction = QStringLiteral("update");
            }
            emit changed();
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
            text = sessionRequestMessage(code, deskName(slot_->lastTarget).value_or(QString()), kind,
                                         cause == QLatin1String("pair_limit"), e.retryAfter, unattended);
        }
        if (code == QLatin1String("RATE_LIMITED") && e.retryAfter.value_or(0) > 0) {
            const bool pairLimit = cause == QLatin1String("pair_limit");
            slot_->refusals.addCooldown(slot_->lastTarget, kind, now() + std::chrono::seconds(*e.retryAfter),
                                        pairLimit && unattended);
            scheduleWaitExpiry();
        } else {
            link_.display = text.value_or(e.message);
        }
        emit changed();
        if (text) {
            throw ApiError(e.status, e.code, *text, e.body, e.retryAfter, e.cause);
        }
        throw;
    } catch (const std::exception& e) {
        link_.display = connectErrorMessage(e);
        emit changed();
        throw;
    }
    co_return;
}

std::optional<milliseconds> DeskClient::waitFor(const QString& deskId, bool unattended) const {
    return slot_->waitFor(deskId, unattended);
}

bool DeskClient::waitIsLockout(const QString& deskId, bool unattended) const {
    return slot_->waitIsLockout(deskId, unattended);
}

std::optional<QDateTime> DeskClient::waitUntil(const QString& deskId, bool unattended) const {
    return slot_->waitUntil(deskId, unattended);
}

std::optional<QString> DeskClient::waitText(const QString& deskId, bool unattended) const {
    return slot_->waitText(deskId, unattended);
}

void DeskClient::scheduleWaitExpiry() {
    slot_->scheduleWaitExpiry();
}

void DeskClient::pruneWaits() {
    slot_->pruneWaits();
}

void DeskClient::ownRequestSeen(std::optional<QString> id) {
    slot_->ownRequestSeen(std::move(id));
}

void DeskClient::cancelRequest(const QString& id) {
    if (id.isEmpty()) {
        return;
    }
    auto cancel = [](QPointer<DeskClient> client, QString path) -> QCoro::Task<> {
        const Json body = {{"reason", "request_cancelled"}};
        try {
            if (client) {
                co_await client->api("POST", path, body);
            }
        } catch (...) {
            // The request ends at the service on its own when it expires.
        }
    };
    cancel(QPointer<DeskClient>(this), sessionPath(id, "end"));
}

QCoro::Task<> DeskClient::declineAsBusy(QString id) {
    const Json body = {{"accept", false}, {"capabilities", Json::array()}};
    co_await api("POST", sessionPath(id, "consent"), body);
}

void DeskClient::noteEnded(const QString& id) {
    slot_->noteEnded(id);
}

QCoro::Task<> DeskClient::tampered() {
    EndOptions options;
    options.display = QStringLiteral("The service changed this session's details; it was ended for safety");
    co_await end(host() ? QStringLiteral("host_stopped") : QStringLiteral("controller_stopped"), options);
}

QCoro::Task<> DeskClient::sessionRequested(const Json& message) {
    const Json* object = json::object(message, "session");
    if (object == nullptr) {
        co_return;
    }
    const Json incoming = *object;
    const QString id = textOf(incoming, "id");
    requestLeftQueue(id);
    if (exitingForUpdate()) {
        declineOnQuit(id);
        co_return;
    }
    const bool ownRequest = textOf(incoming, "controllerDeviceId") == identity().deviceId;
    const bool forThisHost = textOf(incoming, "hostDeviceId") == identity().deviceId;
    if ((isSatellite() && !ownRequest) || slot_->endedBefore(id)) {
        co_return;
    }
    if (!isSatellite() && ownRequest) {
        const Json* requestId = json::member(incoming, "requestId");
        if (requestId != nullptr && requestId->is_string() &&
            !hub_.satelliteRequestIds.contains(QString::fromStdString(requestId->get<std::string>()))) {
            cancelRequest(id);  // a request of an earlier run of this desk
            co_return;
        }
    }
    if (slot_->session && sessionId() != id) {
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
    if (slot_->session) {
        if (slot_->record && !slot_->record->matches(incoming)) {
            co_await tampered();
        }
        co_return;
    }
    if (!ownRequest && !forThisHost) {
        co_return;  // neither end of it is this desk
    }

    slot_->record = SessionRecord::of(incoming);
    slot_->session = incoming;
    resetUnattendedExchange(!host() && sessionUnattended() && slot_->unattendedRequest);
    inputSessionRequested();
    liveSessionRequested();
    files_->sessionStarted();
    ownRequestSeen(id);
    hub_.satelliteSessionIds.insert(id);
    if (hub_.tabRequestId == textOf(incoming, "requestId")) {
        hub_.tabRequestId.reset();
    }
    // The answer window the person sees and the real time-out are the same window.
    const milliseconds window = requestWindow(incoming);
    slot_->startRequestWindow(window);
    if (!host()) {
        const QStringList offered = stringsOf(incoming, "capabilities");
        slot_->offeredCapabilities = QSet<QString>(offered.begin(), offered.end());
    } else {
        slot_->offeredCapabilities.reset();
    }
    slot_->controlSeen = false;
    setHostNotice(QString());

    if (host() && identity().relayOnly && hub()->link_.relayAvailable == false) {
        EndOptions options;
        options.display = QStringLiteral("A request from %1 was refused: %2").arg(peerName(), kRelayMissing);
        co_await end(QStringLiteral("relay_required"), options);
        co_return;
    }
    if (host() && sessionUnattended()) {
        link_.display = QStringLiteral("Unattended request from %1").arg(peerName());
        co_await consentUnattended();
        co_return;
    }
    if (host()) {
        link_.display = QStringLiteral("Incoming connection");
        setup_.window.present();
        emit incomingRequest();
    } else if (sessionUnattended()) {
        link_.display = QStringLiteral("Requesting unattended access to %1").arg(requestTarget());
    } else {
        link_.display = QStringLiteral("Waiting for approval from %1").arg(requestTarget());
    }
}

QCoro::Task<> DeskClient::sessionAccepted(const Json& message) {
    const Json* object = json::object(message, "session");
    if (object == nullptr || !slot_->session || textOf(*object, "id") != sessionId()) {
        co_return;
    }
    Json accepted = *object;
    if (slot_->record && !slot_->record->matches(accepted)) {
        co_await tampered();
        co_return;
    }
    if (host() && slot_->record) {
        const Json* list = json::member(accepted, "capabilities");
        accepted["capabilities"] = jsonList(slot_->record->narrow(list != nullptr ? *list : Json()));
    }
    slot_->session = accepted;
    inputSessionStarted();
    slot_->stopRequestWindow();
    link_.display = !host() && sessionUnattended()
                        ? QStringLiteral("Connecting, then authenticating with the host")
                        : QStringLiteral("Establishing encrypted connection");
    emit changed();
    if (startPeer) {
        co_await startPeer(*this);
    }
}

QCoro::Task<> DeskClient::sessionClosed(const Json& message) {
    const QString id = textOf(message, "sessionId");
    if (!id.isEmpty()) {
        ownRequestSeen(id);
        noteEnded(id);
    }
    if (id.isEmpty() || id != sessionId()) {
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
            : endReasonDisplay(reasonValue != nullptr ? *reasonValue : Json(), viewerRole(), peerRawName(),
                               ender ? Json(ender->toStdString()) : Json(), true);
    co_await end(reason, options);
}

void DeskClient::refusalsFromHistory() {
    slot_->refusalsFromHistory(history());
}

}  // namespace corvane
