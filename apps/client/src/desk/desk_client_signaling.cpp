// The signalling connection: connect with registration, the message dispatcher, heartbeat,
// watchdog, reconnect and the ways the connection ends.
#include <QCoroTimer>
#include <QCoroWebSocket>
#include <algorithm>

#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "locale/language.h"
#include "presence/close_kind.h"
#include "presence/retryable.h"
#include "session/connection_timing.h"
#include "session/session_record.h"
#include "update/update_glue.h"
#include "wire/end_reason_labels.h"
#include "wire/endpoint.h"
#include "wire/endpoints.h"
#include "wire/features.h"
#include "wire/session_errors.h"
#include "wire/user_message.h"

namespace corvane {

namespace {

const QString kReconnectingAfterSessionEnd =
    QStringLiteral("The connection to the service was lost, so the session ended. Reconnecting…");
const QString kReconnecting = QStringLiteral("The connection was lost. Reconnecting…");
const QString kInterrupted = QStringLiteral("The connection was interrupted. Waiting for it to come back…");
const QString kReplacedText =
    QStringLiteral("This desk went online in another Corvane window or on another computer.");
constexpr std::size_t kMaxFrameBytes = 1024 * 1024;

// Thrown inside a connect attempt that a newer connect or a disconnect replaced.
struct Superseded {};

QCoro::Task<> sleepFor(milliseconds delay) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
}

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

LinkTimersPort DeskClient::linkTimersPort() {
    LinkTimersPort port;
    port.liveSession = [this] { return anySessionLive(); };
    port.graceSeconds = [this] { return link_.graceSeconds; };
    port.sendHeartbeat = [this] {
        if (link_.socket != nullptr) {
            link_.socket->sendTextMessage(QStringLiteral("{\"type\":\"heartbeat\"}"));
        }
    };
    port.watchdogExpired = [this](const QString& message) { disconnect(message); };
    port.reconnectDue = [this] { reconnectDue(); };
    return port;
}

milliseconds DeskClient::heartbeatPeriod() const {
    return linkTimers_.heartbeatPeriod();
}

milliseconds DeskClient::watchdogLimit() const {
    return linkTimers_.watchdogLimit();
}

bool DeskClient::anyTab(bool (DeskClient::*test)() const) const {
    const DeskClient* h = hub();
    return (h->*test)() || std::any_of(h->hub_.satellites.begin(), h->hub_.satellites.end(),
                                       [test](const DeskClient* tab) { return (tab->*test)(); });
}

bool DeskClient::anySessionHeld() const {
    return anyTab(&DeskClient::holdsSession);
}

bool DeskClient::anySessionLive() const {
    return anyTab(&DeskClient::liveTimers);
}

QString DeskClient::connectErrorMessage(const std::exception& error) const {
    if (dynamic_cast<const NetworkError*>(&error) == nullptr) {
        return userMessage(error);
    }
    const QUrl url(identity().endpoint);
    QString host;
    if (!url.host().isEmpty()) {
        host = url.host() + (url.port() >= 0 ? QStringLiteral(":%1").arg(url.port()) : QString());
    }
    const QString where = host.isEmpty()
                              ? QString()
                              : corvane::tr(QStringLiteral(" at {host}"), {{QStringLiteral("host"), host}});
    return corvane::tr(
        QStringLiteral("Cannot reach the Corvane service{where}. Check the address and your connection."),
        {{QStringLiteral("where"), where}});
}

QString DeskClient::readableError(std::exception_ptr failure) const {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return connectErrorMessage(error);
    } catch (...) {
        return corvane::tr(QStringLiteral("Connection error"));
    }
}

QCoro::Task<> DeskClient::connect(bool automatic) {
    if ((automatic && (link_.replaced || deviceBlocked())) || isSatellite() || link_.connecting ||
        link_.online || link_.socket != nullptr) {
        co_return;
    }
    if (signInBlocking()) {
        waitForSignIn();
        emit changed();
        co_return;
    }
    link_.replaced = false;
    identity().blockedText.clear();
    link_.stayOffline = false;
    linkTimers_.stopReconnect();
    const int attempt = ++link_.generation;
    const bool held = anySessionHeld();
    link_.connecting = true;
    link_.automaticConnect = automatic;
    error_.clear();
    if (!held &&
        !(automatic && (link_.display == kReconnectingAfterSessionEnd || link_.display == kReconnecting))) {
        link_.display = automatic && linkTimers_.reconnectAttempts() > 0 && link_.everOnline
                            ? QStringLiteral("Reconnecting to the service…")
                            : QStringLiteral("Connecting");
    }
    emit changed();

    QPointer<DeskClient> guard(this);
    std::exception_ptr failure;
    bool superseded = false;
    try {
        co_await openLink(attempt, held);
    } catch (const Superseded&) {
        superseded = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    if (failure && link_.generation == attempt) {
        co_await failedConnect(failure);
    }
    if (superseded || link_.generation == attempt || failure) {
        link_.connecting = false;
        emit changed();
    }
}

QCoro::Task<> DeskClient::failedConnect(std::exception_ptr failure) {
    std::optional<QString> code;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& error) {
        code = error.code;
    } catch (...) {
    }
    if (code == QLatin1String("SIGN_IN_REQUIRED")) {
        waitForSignIn();
        co_await disconnect(QStringLiteral("Offline"), false);
        resumeAfterSignIn();
    } else if (code == QLatin1String("DEVICE_BLOCKED")) {
        co_await disconnect(QStringLiteral("Offline"), false);
        error_ = blockedNotice();
    } else {
        const bool retryable = retryableConnectError(failure);
        co_await disconnect(QStringLiteral("Offline"), retryable);
        const QString text = readableError(failure);
        if (!retryable) {
            error_ = text;
        } else {
            link_.connectProblem = text;
            if (!link_.automaticConnect && link_.everOnline) {
                error_ = text;
            }
        }
    }
}

QCoro::Task<> DeskClient::openLink(int attempt, bool held) {
    QPointer<DeskClient> guard(this);
    auto stillCurrent = [&] {
        if (!guard || link_.generation != attempt) {
            throw Superseded{};
        }
    };
    if (!validEndpoint(identity().endpoint)) {
        throw StateError(QStringLiteral("Use HTTPS, or HTTP on localhost for development"));
    }
    link_.connectedWhileHeld = held;
    if (!held) {
        identity().endpoint = endpointKey(identity().endpoint);
        setPreference(QStringLiteral("endpoint"), identity().endpoint);
        setPreference(QStringLiteral("name"), identity().deviceName);
        if (!link_.automaticConnect) {
            link_.offlineChosen = false;
            setPreference(QStringLiteral("offlineChosen"), false);
        }
        co_await loadStoredAccount();
        stillCurrent();
        co_await loadAuthConfig();
        stillCurrent();
        if (signInBlocking()) {
            waitForSignIn();
            co_await disconnect(QStringLiteral("Offline"), false);
            resumeAfterSignIn();
            throw Superseded{};
        }
        const bool unattended = advertiseUnattended();
        const Json registration = co_await registerDesk();
        stillCurrent();
        const QString deviceId =
            QString::fromStdString(json::text(registration, "deviceId", 4096).value_or(""));
        const QString token = QString::fromStdString(json::text(registration, "token", 4096).value_or(""));
        const QString publicId =
            QString::fromStdString(json::text(registration, "publicId", 64).value_or(""));
        co_await keepIdentity(deviceId, token);
        stillCurrent();
        if (identity().reRegistered) {
            identity().reRegistered = false;
            error_ = identity().otherAccount
                         ? QStringLiteral(
                               "This device belongs to another account. This device was "
                               "registered again, so its Corvane ID changed.")
                         : QStringLiteral("This device was registered again, so its Corvane ID changed.");
            identity().otherAccount = false;
        }
        identity().deviceId = deviceId;
        identity().publicId = publicId;
        identity().deviceToken = token;
        identity().storedPublicId = publicId;
        identity().storedPublicIdEndpoint = identity().endpoint;
        setPreference(QStringLiteral("publicId"), publicId);
        setPreference(QStringLiteral("publicIdEndpoint"), identity().endpoint);
        setAdvertised(unattended);
    }

    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    link_.socket = socket;
    const bool opened = co_await qCoro(socket).open(signalingUrl(identity().endpoint),
                                                    held ? milliseconds(5000) : milliseconds(12000));
    if (!guard) {
        co_return;
    }
    if (link_.socket != socket || link_.generation != attempt) {
        if (link_.socket == socket) {
            link_.socket = nullptr;
        }
        socket->abort();
        socket->deleteLater();
        throw Superseded{};
    }
    if (!opened) {
        const QString reason = socket->errorString();
        link_.socket = nullptr;
        socket->abort();
        socket->deleteLater();
        throw NetworkError(NetworkError::Kind::Unreachable, reason);
    }
    link_.lastIncoming = now();
    QObject::connect(socket, &QWebSocket::textMessageReceived, this,
                     [this, attempt](const QString& text) { onFrame(attempt, text); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this, attempt] { onSocketError(attempt); });
    QObject::connect(socket, &QWebSocket::disconnected, this,
                     [this, attempt, socket] { onSocketClosed(attempt, socket); });

    QStringList heldIds;
    if (auto id = heldSessionId()) {
        heldIds << *id;
    }
    for (const DeskClient* tab : hub_.satellites) {
        if (auto id = tab->heldSessionId()) {
            heldIds << *id;
        }
    }
    const ResumeClaim claim =
        resumeClaim(heldIds, link_.serverFeatures.contains(QStringLiteral("session.multi")));
    link_.resumeClaims =
        claim.resume ? QStringList{*claim.resume} + claim.resumeMore.value_or(QStringList()) : QStringList();
    Json authenticate = {{"type", "authenticate"}, {"token", identity().deviceToken.toStdString()}};
    authenticate["features"] = Json::array({"session.resume", "session.multi", "missed", "wol.send"});
    authenticate["client"] = setup_.clientInfo.toJson();
    if (claim.resume) {
        authenticate["resume"] = claim.resume->toStdString();
    }
    if (claim.resumeMore) {
        Json more = Json::array();
        for (const QString& id : *claim.resumeMore) {
            more.push_back(id.toStdString());
        }
        authenticate["resumeMore"] = more;
    }
    socket->sendTextMessage(QString::fromStdString(authenticate.dump()));
    linkTimers_.armAuthWatchdog();
    armHeartbeat();
}

void DeskClient::onFrame(int attempt, const QString& text) {
    if (link_.generation != attempt) {
        return;
    }
    link_.lastIncoming = now();
    armWatchdog();
    const QByteArray utf8 = text.toUtf8();
    auto message =
        json::parse(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), kMaxFrameBytes);
    if (!message || !message->is_object()) {
        queueEvent(this, Json(), attempt);  // undecodable: reported in order, on the hub's chain
        return;
    }
    if (cancelClosedRequest(*message)) {
        return;
    }
    noteQueuedRequest(*message);
    DeskClient* target = satelliteFor(*message);
    queueEvent(target != nullptr ? target : this, std::move(*message), attempt);
}

void DeskClient::queueEvent(DeskClient* target, Json message, int attempt) {
    auto handle = [](DeskClient& client, const Json& m) -> QCoro::Task<> {
        if (!m.is_object()) {
            throw FormatError(QStringLiteral("The service sent an unreadable message"));
        }
        DeskClient* h = client.hub();
        if (&client != h && !h->hub_.satellites.contains(&client)) {
            h->cancelClosedRequest(m);  // the tab closed while the message waited
            co_return;
        }
        co_await client.event(m);
    };
    auto failed = [](DeskClient& client, const Json& m, std::exception_ptr failure) {
        client.eventFailed(failure, m);
    };
    runQueued(QPointer<DeskClient>(this), QPointer<DeskClient>(target), std::move(message), attempt, handle,
              failed, &target->eventChain_);
}

void DeskClient::onSocketError(int attempt) {
    if (link_.generation != attempt || link_.socket == nullptr) {
        return;
    }
    disconnect(link_.socket->errorString());
}

QCoro::Task<> DeskClient::onSocketClosed(int attempt, QWebSocket* socket) {
    if (link_.generation != attempt) {
        co_return;
    }
    const int code = sentCloseCode(socket->closeCode(), socket->closeReason());
    const QString reason = socket->closeReason();
    QPointer<DeskClient> guard(this);
    // Let handlers of frames that arrived before the close finish first, for at most 2 s.
    for (int waited = 0; eventChain_.busy() && waited < 2000; waited += 20) {
        co_await sleepFor(milliseconds(20));
        if (!guard) {
            co_return;
        }
    }
    if (link_.generation != attempt) {
        co_return;
    }
    // A request still waiting for its echo will not hear it on this socket.
    ownRequestSeen(std::nullopt);
    for (DeskClient* tab : hub_.satellites) {
        tab->ownRequestSeen(std::nullopt);
    }
    const CloseKind kind = classifyClose(code, reason);
    if (!link_.online && reason.contains(QLatin1String("DEVICE_UNKNOWN"))) {
        co_await endHeld();
        co_await forgetIdentity();
    } else if (kind == CloseKind::SignedOut) {
        co_await endHeld();
        signInRequired(false);
    } else if (kind == CloseKind::DeskBlocked) {
        co_await endHeld();
        blocked(QStringLiteral("This desk is blocked. Write to %1.").arg(supportEmail()));
    }
    if (!guard || link_.generation != attempt) {
        co_return;
    }
    if (kind == CloseKind::Replaced) {
        replacedElsewhere();
    } else {
        co_await disconnect(QStringLiteral("Signaling disconnected"), true, code);
    }
}

QCoro::Task<> DeskClient::event(Json message) {
    const QString type = QString::fromStdString(json::text(message, "type", 64).value_or(""));
    QPointer<DeskClient> guard(this);
    struct Handled {
        QPointer<DeskClient>& client;
        const QString& type;
        ~Handled() {
            if (client) {
                emit client->eventHandled(type);
            }
        }
    } handled{guard, type};
    if (type == QLatin1String("authenticated")) {
        if (!co_await authenticated(message)) {
            co_return;
        }
    } else if (type == QLatin1String("session.requested")) {
        co_await sessionRequested(message);
    } else if (type == QLatin1String("session.accepted")) {
        co_await sessionAccepted(message);
    } else if (type == QLatin1String("signal")) {
        co_await signal(message);
    } else if (type == QLatin1String("session.permissions")) {
        applyPermissions(message);
    } else if (type == QLatin1String("session.rejected") || type == QLatin1String("session.ended")) {
        co_await sessionClosed(message);
    } else if (type == QLatin1String("session.peer")) {
        sessionPeer(message);
    } else if (type == QLatin1String("error")) {
        const bool shown = co_await serviceError(message);
        if (!shown) {
            co_return;
        }
    }
    if (!guard) {
        co_return;
    }
    if (canControl()) {
        noteControlSeen();
    }
    emit changed();
}

QCoro::Task<bool> DeskClient::authenticated(const Json& message) {
    const int attempt = link_.generation;
    QPointer<DeskClient> guard(this);
    link_.online = true;
    link_.everOnline = true;
    link_.connectProblem.clear();
    linkTimers_.resetReconnectAttempts();
    const Json* relay = json::member(message, "relayAvailable");
    link_.relayAvailable =
        relay != nullptr && relay->is_boolean() ? std::optional<bool>(relay->get<bool>()) : std::nullopt;
    const Json* features = json::member(message, "features");
    link_.serverFeatures = featureList(features != nullptr ? *features : Json());
    const Json* grace = json::member(message, "signalGraceSeconds");
    link_.graceSeconds = link_.serverFeatures.contains(QStringLiteral("session.resume")) && grace != nullptr
                             ? validGrace(*grace)
                             : 0;
    linkTimers_.followHeartbeatPeriod();
    const Json* hint = json::member(message, "update");
    updates().setHint(hint != nullptr ? *hint : Json());
    announcementFromSocket(json::member(message, "announcement"));
    const Json* missed = json::member(message, "missed");
    setMissed(parseMissed(missed != nullptr ? *missed : Json()));

    const bool held = heldSessionId().has_value();
    bool resumed = false;
    if (held) {
        const std::optional<Json> answer = resumeAnswerFor(message, link_.resumeClaims, heldSessionId());
        resumed = co_await finishHold(answer);
        if (!guard || link_.generation != attempt) {
            co_return false;
        }
    }
    co_await retryPendingEndReport();
    if (guard && permissionsUnsynced() && host() && !pending()) {
        co_await syncPermissions();
    }
    for (DeskClient* tab : QList<DeskClient*>(hub_.satellites)) {
        if (!guard || link_.generation != attempt) {
            co_return false;
        }
        co_await tab->hubAuthenticated(message);
    }
    if (!guard) {
        co_return false;
    }
    if (!held || resumed) {
        if (!hasSession() || pending()) {
            link_.display = QStringLiteral("Ready to connect");
        } else if (peerInterrupted()) {
            link_.display = kInterrupted;
        } else {
            link_.display = QStringLiteral("Connected");
        }
    }
    armWatchdog();
    try {
        co_await refresh();
    } catch (...) {
        if (!guard) {
            co_return false;
        }
        if (!hasSession()) {
            throw;
        }
        error_ = readableError(std::current_exception());
    }
    if (!guard) {
        co_return false;
    }
    if ((resumed || link_.connectedWhileHeld) && registrationStale()) {
        auto quietly = [this]() -> QCoro::Task<> {
            try {
                co_await reRegister();
            } catch (...) {
            }
        };
        co_await quietly();
    }
    link_.connectedWhileHeld = false;
    if (accountsOn() && signedIn() && !identity().boundToAccount) {
        bindAccount();  // not awaited; it never fails
    }
    co_return true;
}

QCoro::Task<bool> DeskClient::serviceError(Json message) {
    const QString sessionId =
        hasSession() ? QString::fromStdString(json::text(*sessionObject(), "id", 128).value_or(""))
                     : QString();
    if (answersAuthenticated(message) || quietSessionError(message, sessionId)) {
        co_return false;
    }
    const Json* error = json::object(message, "error");
    const QString code =
        error != nullptr ? QString::fromStdString(json::text(*error, "code", 128).value_or("")) : QString();
    const Json* text = error != nullptr ? json::member(*error, "message") : nullptr;
    if (!link_.online && code == QLatin1String("DEVICE_UNKNOWN")) {
        co_await endHeld();
        co_await forgetIdentity();
    } else if (code == QLatin1String("SIGN_IN_REQUIRED")) {
        co_await endHeld();
        signInRequired(false);
    } else if (code == QLatin1String("DEVICE_BLOCKED")) {
        co_await endHeld();
        const QString given = text != nullptr && text->is_string()
                                  ? QString::fromStdString(text->get<std::string>()).trimmed()
                                  : QString();
        blocked(given.isEmpty() ? QStringLiteral("This desk is blocked. Write to %1.").arg(supportEmail())
                                : given);
    } else {
        error_ = text != nullptr && !text->is_null()
                     ? QString::fromStdString(text->is_string() ? text->get<std::string>() : text->dump())
                     : QStringLiteral("Connection error");
    }
    co_return true;
}

void DeskClient::eventFailed(std::exception_ptr failure, const Json& message) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& error) {
        if (error.code == QLatin1String("SIGN_IN_REQUIRED")) {
            return;
        }
    } catch (...) {
    }
    error_ = readableError(failure);
    // A failure while handling a message about another session (say, the busy decline of a
    // stranger's request) leaves the running session alone.
    QString concerns = textOf(message, "sessionId");
    if (const Json* object = json::object(message, "session"); concerns.isEmpty() && object != nullptr) {
        concerns = textOf(*object, "id");
    }
    if (hasSession() && (concerns.isEmpty() || concerns == sessionId())) {
        end(QStringLiteral("connection_lost"));
    }
    emit changed();
}

void DeskClient::armHeartbeat() {
    linkTimers_.armHeartbeat();
}

void DeskClient::armWatchdog() {
    if (isSatellite()) {
        if (hub()->link_.online) {
            hub()->armWatchdog();
        }
        return;
    }
    linkTimers_.armWatchdog(link_.lastIncoming ? now() - *link_.lastIncoming : milliseconds(0));
}

void DeskClient::scheduleReconnect() {
    if (signInBlocking() || deviceBlocked()) {
        linkTimers_.stopReconnect();
        return;
    }
    linkTimers_.scheduleReconnect(anySessionHeld());
}

void DeskClient::reconnectDue() {
    if (!link_.online && !link_.connecting && !link_.stayOffline) {
        connect(true);
    }
}

void DeskClient::closeSocket() {
    QWebSocket* socket = link_.socket;
    link_.socket = nullptr;
    if (socket != nullptr) {
        socket->disconnect(this);
        socket->close();
        socket->deleteLater();
    }
}

QCoro::Task<> DeskClient::disconnect(QString message, bool retry, std::optional<int> code) {
    if (isSatellite()) {
        hubLost(code, false, link_.online, std::nullopt);
        co_return;
    }
    ++link_.generation;
    const bool wasOnline = link_.online;
    link_.online = false;
    linkTimers_.stopBeating();
    const bool mayHold = retry && !link_.stayOffline && !signInBlocking() && !deviceBlocked() && code != 4409;
    const bool heldBefore = anySessionHeld();
    for (DeskClient* tab : QList<DeskClient*>(hub_.satellites)) {
        tab->hubLost(code, mayHold, wasOnline, link_.lastIncoming);
    }
    if (!heldBefore && anySessionHeld() && !heldSessionId()) {
        linkTimers_.resetHoldAttempts();
    }
    // The peer connection does not need the service: a live session is held while it reconnects.
    if (retry && !link_.stayOffline && hasSession() && (heldSessionId() || (wasOnline && canHold(code)))) {
        if (!heldSessionId()) {
            startHold(code);
        }
        closeSocket();
        scheduleReconnect();
        link_.display = holdingDisplay();
        emit changed();
        co_return;
    }
    const bool sessionWasRunning = hasSession();
    const bool keepLine = link_.display == kReconnectingAfterSessionEnd || link_.display == kReconnecting;
    const QString keptLine = keepLine ? link_.display : QString();
    if (sessionWasRunning) {
        end(QStringLiteral("connection_lost"));
    } else {
        // No session, but a request or capture of one may have been under way.
        QPointer<DeskClient> guard(this);
        EndOptions leftovers;
        leftovers.display = message;
        leftovers.remote = true;
        co_await end(message, leftovers);
        if (!guard) {
            co_return;
        }
    }
    closeSocket();
    link_.display = message;
    if (!link_.stayOffline && retry && !signInBlocking() && !deviceBlocked()) {
        scheduleReconnect();
        link_.display = sessionWasRunning  ? kReconnecting
                        : keepLine         ? keptLine
                        : link_.everOnline ? QStringLiteral("Reconnecting to the service…")
                                           : QStringLiteral("Not connected yet. Trying again…");
    }
    emit changed();
    co_return;
}

QCoro::Task<> DeskClient::goOffline(bool remember) {
    link_.stayOffline = true;
    linkTimers_.stopReconnect();
    linkTimers_.resetReconnectAttempts();
    link_.connectProblem.clear();
    link_.replaced = false;
    if (remember) {
        link_.offlineChosen = true;
        setPreference(QStringLiteral("offlineChosen"), true);
    }
    if (hasSession() && !ending()) {
        co_await end(remember ? ownStopCode() : QStringLiteral("app_closed"));
    }
    for (DeskClient* tab : QList<DeskClient*>(hub_.satellites)) {
        if (tab->hasSession() && !tab->ending()) {
            co_await tab->end(remember ? tab->ownStopCode() : QStringLiteral("app_closed"));
        }
    }
    co_await disconnect(QStringLiteral("Offline"));
}

void DeskClient::replacedElsewhere() {
    link_.replaced = true;
    link_.connectProblem.clear();
    const auto record = takeRecentPeerDisconnect();
    const bool explained =
        record && explainsReplacement(*record, link_.generation, now(), notices_.hostNotice, link_.display);
    const bool hadSession = hasSession() || explained;
    disconnect(kReplacedText, false, 4409);
    const QString label = endReasonLabel(QStringLiteral("connection_lost"), QStringLiteral("host"));
    if (explained && record->host) {
        setHostNotice(label);
        setEndReason(QStringLiteral("connection_lost"));
    }
    link_.display = hadSession ? label + QStringLiteral(". ") + kReplacedText : kReplacedText;
    emit changed();
}

void DeskClient::send(const Json& message) {
    if (json::text(message, "type", 64) == std::optional<std::string>("signal") &&
        (heldSessionId() || partnerAwayReported())) {
        return;
    }
    QWebSocket* socket = hub()->link_.socket;
    if (socket == nullptr) {
        return;
    }
    socket->sendTextMessage(QString::fromStdString(message.dump()));
}

}  // namespace corvane
