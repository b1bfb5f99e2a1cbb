// One session from request to acceptance in either role: the controller's request with its
// refusals, the service's session events, and the refusal memory.
#include <QUuid>

#include "core/quietly.h"
#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "files/file_transfer.h"
#include "presence/api_answer.h"
#include "session/request_texts.h"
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
constexpr int kEndedKept = 64;

std::optional<QDateTime> isoTime(const Json& object, const char* key) {
    const QString text = textOf(object, key);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    return at.isValid() ? std::optional<QDateTime>(at) : std::nullopt;
}

}  // namespace

QString DeskClient::sessionPath(const QString& id, const char* tail) {
    // Ids come from the service; encoded so none can change the path it is placed in.
    return QStringLiteral("/v1/sessions/%1/%2")
        .arg(QString::fromUtf8(QUrl::toPercentEncoding(id)), QLatin1String(tail));
}

QString DeskClient::sessionId() const {
    return session_ ? textOf(*session_, "id") : QString();
}

bool DeskClient::host() const {
    return session_ && textOf(*session_, "hostDeviceId") == identity().deviceId;
}

bool DeskClient::pending() const {
    return session_ && textOf(*session_, "state") == QLatin1String("requested");
}

bool DeskClient::sessionUnattended() const {
    return slot_.record && slot_.record->mode == QLatin1String("unattended");
}

QString DeskClient::viewerRole() const {
    if (!session_) {
        return QString();
    }
    return host() ? QStringLiteral("host") : QStringLiteral("controller");
}

std::optional<QString> DeskClient::peerRawName() const {
    if (!session_) {
        return std::nullopt;
    }
    const Json* name = json::member(*session_, host() ? "controllerName" : "hostName");
    if (name == nullptr || !name->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(name->get<std::string>());
}

QString DeskClient::peerName() const {
    const auto raw = peerRawName();
    const QString shown = raw ? displayName(*raw) : QString();
    if (!shown.isEmpty()) {
        return shown;
    }
    return host() ? QStringLiteral("Controller") : QStringLiteral("Host");
}

QString DeskClient::ownStopCode() const {
    if (host()) {
        return QStringLiteral("host_stopped");
    }
    return pending() || slot_.ownRequestPending ? QStringLiteral("request_cancelled")
                                                : QStringLiteral("controller_stopped");
}

QString DeskClient::requestTarget() const {
    const QString id = session_ ? formatDeskId(textOf(*session_, "hostPublicId")) : QString();
    return id.isEmpty() ? peerName() : QStringLiteral("%1 (%2)").arg(peerName(), id);
}

int DeskClient::epoch() const {
    if (!session_) {
        return 0;
    }
    const Json* value = json::member(*session_, "permissionEpoch");
    return value != nullptr && value->is_number() ? static_cast<int>(value->get<double>()) : 0;
}

QSet<QString> DeskClient::capabilities() const {
    if (!session_) {
        return {};
    }
    const QStringList list = stringsOf(*session_, "capabilities");
    return QSet<QString>(list.begin(), list.end());
}

bool DeskClient::canControl() const {
    return session_ && !pending() && !host() && !awaitingAuth() &&
           capabilities().contains(QStringLiteral("input.control"));
}

milliseconds DeskClient::requestWindow(const Json& session) {
    const auto created = isoTime(session, "createdAt");
    const auto expires = isoTime(session, "expiresAt");
    if (created && expires) {
        const qint64 span = created->msecsTo(*expires);
        if (span > 0 && span <= 600000) {
            return milliseconds(span);
        }
    }
    return milliseconds(60000);
}

QCoro::Task<> DeskClient::request(QString deskId, bool unattended) {
    if (exitingForUpdate()) {
        throw StateError(QStringLiteral("Corvane is restarting to finish its update."));
    }
    if (session_) {
        throw StateError(QStringLiteral("End the current session first"));
    }
    if (!link_.online) {
        throw StateError(QStringLiteral("Go online first."));
    }
    if (slot_.requesting) {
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
        slot_.lastTarget = desk;
        emit changed();
        throw StateError(kRelayMissing);
    }
    slot_.unattendedRequest = unattended;
    unattendedRequested();
    slot_.refusalAction.reset();
    startQualityMode();
    slot_.requesting = true;
    if (desk != slot_.lastTarget && !session_) {
        link_.display = link_.online ? QStringLiteral("Ready to connect") : QStringLiteral("Offline");
    }
    slot_.lastTarget = desk;
    pruneWaits();
    const OwnRefusal kind = refusals_.ownRefusal(desk);
    slot_.requestedAt = now();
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
    if (!echoId.isEmpty() && !session_ && !slot_.endedSessionIds.contains(echoId)) {
        slot_.ownRequestPending = echoId;
        slot_.ownRequestTimer.start(10000);
    }
    slot_.requesting = false;
    emit changed();
    if (!session_) {
        link_.display = unattended ? QStringLiteral("Requesting unattended access")
                                   : QStringLiteral("Waiting for approval");
        emit changed();
    }
}

QCoro::Task<> DeskClient::failedRequest(std::exception_ptr failure, QString requestId, bool unattended,
                                        OwnRefusal kind) {
    slot_.requesting = false;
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
                slot_.refusalAction = QStringLiteral("update");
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
            text = sessionRequestMessage(code, deskName(slot_.lastTarget).value_or(QString()), kind,
                                         cause == QLatin1String("pair_limit"), e.retryAfter, unattended);
        }
        if (code == QLatin1String("RATE_LIMITED") && e.retryAfter.value_or(0) > 0) {
            const bool pairLimit = cause == QLatin1String("pair_limit");
            refusals_.addCooldown(slot_.lastTarget, kind, now() + std::chrono::seconds(*e.retryAfter),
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
    return refusals_.waitFor(deskId, unattended);
}

bool DeskClient::waitIsLockout(const QString& deskId, bool unattended) const {
    return refusals_.waitIsLockout(deskId, unattended);
}

std::optional<QDateTime> DeskClient::waitUntil(const QString& deskId, bool unattended) const {
    const auto wait = waitFor(deskId, unattended);
    if (!wait) {
        return std::nullopt;
    }
    return QDateTime::currentDateTimeUtc().addMSecs(wait->count());
}

std::optional<QString> DeskClient::waitText(const QString& deskId, bool unattended) const {
    return refusals_.waitText(deskId, std::nullopt, unattended, deskName(deskId).value_or(QString()));
}

void DeskClient::scheduleWaitExpiry() {
    slot_.waitTimer.stop();
    const auto earliest = refusals_.earliestEnd();
    if (!earliest) {
        return;
    }
    slot_.waitTimer.start(std::max(milliseconds(0), *earliest + milliseconds(50) - now()));
}

void DeskClient::pruneWaits() {
    const QSet<QString> ended = refusals_.prune();
    if (!session_ && ended.contains(slot_.lastTarget) && !slot_.requesting) {
        link_.display = link_.online ? QStringLiteral("Ready to connect") : QStringLiteral("Offline");
    }
}

void DeskClient::ownRequestSeen(std::optional<QString> id) {
    if (!slot_.ownRequestPending || (id && *id != *slot_.ownRequestPending)) {
        return;
    }
    slot_.ownRequestPending.reset();
    slot_.ownRequestTimer.stop();
    emit changed();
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
    slot_.endedSessionIds.removeAll(id);
    slot_.endedSessionIds.append(id);
    while (slot_.endedSessionIds.size() > kEndedKept) {
        slot_.endedSessionIds.removeFirst();
    }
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
    hub()->updateExit_.queuedRequestIds.remove(id);
    if (exitingForUpdate()) {
        declineOnQuit(id);
        co_return;
    }
    const bool ownRequest = textOf(incoming, "controllerDeviceId") == identity().deviceId;
    const bool forThisHost = textOf(incoming, "hostDeviceId") == identity().deviceId;
    if ((isSatellite() && !ownRequest) || slot_.endedSessionIds.contains(id)) {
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
    if (session_ && sessionId() != id) {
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
    if (session_) {
        if (slot_.record && !slot_.record->matches(incoming)) {
            co_await tampered();
        }
        co_return;
    }
    if (!ownRequest && !forThisHost) {
        co_return;  // neither end of it is this desk
    }

    slot_.record = SessionRecord::of(incoming);
    session_ = incoming;
    resetUnattendedExchange(!host() && sessionUnattended() && slot_.unattendedRequest);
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
    slot_.requestTimer.start(window);
    slot_.requestDeadline = QDateTime::currentDateTimeUtc().addMSecs(window.count());
    if (!host()) {
        const QStringList offered = stringsOf(incoming, "capabilities");
        slot_.offeredCapabilities = QSet<QString>(offered.begin(), offered.end());
    } else {
        slot_.offeredCapabilities.reset();
    }
    slot_.controlSeen = false;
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
    if (object == nullptr || !session_ || textOf(*object, "id") != sessionId()) {
        co_return;
    }
    Json accepted = *object;
    if (slot_.record && !slot_.record->matches(accepted)) {
        co_await tampered();
        co_return;
    }
    if (host() && slot_.record) {
        const Json* list = json::member(accepted, "capabilities");
        accepted["capabilities"] = jsonList(slot_.record->narrow(list != nullptr ? *list : Json()));
    }
    session_ = accepted;
    inputSessionStarted();
    slot_.requestTimer.stop();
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
    const QDateTime wallNow = QDateTime::currentDateTimeUtc();
    for (const Json& entry : history()) {
        if (!entry.is_object() || textOf(entry, "controllerDeviceId") != identity().deviceId) {
            continue;
        }
        const QString id = textOf(entry, "id");
        const auto endedAt = isoTime(entry, "endedAt");
        if (id.isEmpty() || refusals_.seen(id) || !endedAt || endedAt->msecsTo(wallNow) >= 3600000) {
            continue;
        }
        const auto createdAt = isoTime(entry, "createdAt");
        const auto acceptedAt = isoTime(entry, "acceptedAt");
        std::optional<std::chrono::microseconds> waited;
        if (!acceptedAt && createdAt) {
            waited = std::chrono::milliseconds(createdAt->msecsTo(*endedAt));
        }
        const auto afterAccept = std::chrono::microseconds(
            acceptedAt ? std::chrono::milliseconds(acceptedAt->msecsTo(*endedAt)) : milliseconds(0));
        const Json* endedBy = json::member(entry, "endedBy");
        const std::optional<QString> ender = endedBy != nullptr && endedBy->is_string()
                                                 ? std::optional<QString>(QString::fromStdString(*endedBy))
                                                 : std::nullopt;
        const OwnRefusal kind = refusalOf(json::member(entry, "authenticatedAt") != nullptr, ender, waited,
                                          textOf(entry, "reason"),
                                          textOf(entry, "mode") == QLatin1String("unattended"), afterAccept);
        const milliseconds at = now() - milliseconds(endedAt->msecsTo(wallNow));
        refusals_.noteRefusal(id, textOf(entry, "hostPublicId"), kind, at);
    }
}

}  // namespace corvane
