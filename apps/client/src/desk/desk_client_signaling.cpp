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

SignalingLinkPort DeskClient::signalingPort() {
    SignalingLinkPort port;
    port.now = [this] { return now(); };
    port.liveSession = [this] { return anySessionLive(); };
    port.message = [this](std::optional<Json> message, int attempt) {
        linkMessage(std::move(message), attempt);
    };
    port.failed = [this](const QString& reason) { disconnect(reason); };
    port.closed = [this](int attempt, int code, const QString& reason) {
        socketClosed(attempt, code, reason);
    };
    port.reconnect = [this] { connect(true); };
    return port;
}

milliseconds DeskClient::heartbeatPeriod() const {
    return signaling_.timers().heartbeatPeriod();
}

milliseconds DeskClient::watchdogLimit() const {
    return signaling_.timers().watchdogLimit();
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
    if ((automatic && (link().replaced || deviceBlocked())) || isSatellite() || link().connecting ||
        link().online || signaling_.socketOpen()) {
        co_return;
    }
    if (signInBlocking()) {
        waitForSignIn();
        emit changed();
        co_return;
    }
    identity().blockedText.clear();
    const bool held = anySessionHeld();
    const int attempt = signaling_.beginAttempt(automatic, held);
    error_.clear();
    emit changed();

    QPointer<DeskClient> guard(this);
    std::exception_ptr failure;
    bool superseded = false;
    try {
        co_await openLink(attempt, held);
    } catch (const LinkSuperseded&) {
        superseded = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    if (failure && link().generation == attempt) {
        co_await failedConnect(failure);
    }
    if (superseded || link().generation == attempt || failure) {
        link().connecting = false;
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
            link().connectProblem = text;
            if (!link().automaticConnect && link().everOnline) {
                error_ = text;
            }
        }
    }
}

QCoro::Task<> DeskClient::openLink(int attempt, bool held) {
    QPointer<DeskClient> guard(this);
    if (!validEndpoint(identity().endpoint)) {
        throw StateError(QStringLiteral("Use HTTPS, or HTTP on localhost for development"));
    }
    link().connectedWhileHeld = held;
    if (!held) {
        co_await registerForLink();
        if (!guard || link().generation != attempt) {
            throw LinkSuperseded{};
        }
    }
    co_await signaling_.open(signalingUrl(identity().endpoint),
                             held ? milliseconds(5000) : milliseconds(12000), attempt);
    QStringList heldIds;
    if (auto id = heldSessionId()) {
        heldIds << *id;
    }
    for (const DeskClient* tab : hub_.satellites) {
        if (auto id = tab->heldSessionId()) {
            heldIds << *id;
        }
    }
    signaling_.authenticate(identity().deviceToken, heldIds, setup_.clientInfo.toJson());
}

// Before the socket opens: the stored settings, the account and the desk's registration.
QCoro::Task<> DeskClient::registerForLink() {
    QPointer<DeskClient> guard(this);
    const int attempt = link().generation;
    auto stillCurrent = [&] {
        if (!guard || link().generation != attempt) {
            throw LinkSuperseded{};
        }
    };
    identity().endpoint = endpointKey(identity().endpoint);
    setPreference(QStringLiteral("endpoint"), identity().endpoint);
    setPreference(QStringLiteral("name"), identity().deviceName);
    if (!link().automaticConnect) {
        link().offlineChosen = false;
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
        throw LinkSuperseded{};
    }
    const bool unattended = advertiseUnattended();
    const Json registration = co_await registerDesk();
    stillCurrent();
    const QString deviceId = QString::fromStdString(json::text(registration, "deviceId", 4096).value_or(""));
    const QString token = QString::fromStdString(json::text(registration, "token", 4096).value_or(""));
    const QString publicId = QString::fromStdString(json::text(registration, "publicId", 64).value_or(""));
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

void DeskClient::linkMessage(std::optional<Json> message, int attempt) {
    if (!message) {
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

QCoro::Task<> DeskClient::socketClosed(int attempt, int code, QString reason) {
    QPointer<DeskClient> guard(this);
    // Let handlers of frames that arrived before the close finish first, for at most 2 s.
    for (int waited = 0; eventChain_.busy() && waited < 2000; waited += 20) {
        co_await sleepFor(milliseconds(20));
        if (!guard) {
            co_return;
        }
    }
    if (link().generation != attempt) {
        co_return;
    }
    // A request still waiting for its echo will not hear it on this socket.
    ownRequestSeen(std::nullopt);
    for (DeskClient* tab : hub_.satellites) {
        tab->ownRequestSeen(std::nullopt);
    }
    const CloseKind kind = classifyClose(code, reason);
    if (!link().online && reason.contains(QLatin1String("DEVICE_UNKNOWN"))) {
        co_await endHeld();
        co_await forgetIdentity();
    } else if (kind == CloseKind::SignedOut) {
        co_await endHeld();
        signInRequired(false);
    } else if (kind == CloseKind::DeskBlocked) {
        co_await endHeld();
        blocked(QStringLiteral("This desk is blocked. Write to %1.").arg(supportEmail()));
    }
    if (!guard || link().generation != attempt) {
        co_return;
    }
    if (kind == CloseKind::Replaced) {
        replacedElsewhere();
    } else {
        co_await disconnect(QStringLiteral("Signaling disconnected"), true, code);
    }
}

void DeskClient::armWatchdog() {
    if (isSatellite()) {
        if (hub()->link().online) {
            hub()->armWatchdog();
        }
        return;
    }
    signaling_.armWatchdog();
}

void DeskClient::scheduleReconnect() {
    if (signInBlocking() || deviceBlocked()) {
        signaling_.timers().stopReconnect();
        return;
    }
    signaling_.timers().scheduleReconnect(anySessionHeld());
}

QCoro::Task<> DeskClient::disconnect(QString message, bool retry, std::optional<int> code) {
    if (isSatellite()) {
        hubLost(code, false, link().online, std::nullopt);
        co_return;
    }
    const bool wasOnline = signaling_.drop();
    wakeOnLan().onOffline();
    const bool mayHold =
        retry && !link().stayOffline && !signInBlocking() && !deviceBlocked() && code != 4409;
    const bool heldBefore = anySessionHeld();
    for (DeskClient* tab : QList<DeskClient*>(hub_.satellites)) {
        tab->hubLost(code, mayHold, wasOnline, link().lastIncoming);
    }
    if (!heldBefore && anySessionHeld() && !heldSessionId()) {
        resetHoldAttempts();
    }
    // The peer connection does not need the service: a live session is held while it reconnects.
    if (retry && !link().stayOffline && hasSession() && (heldSessionId() || (wasOnline && canHold(code)))) {
        if (!heldSessionId()) {
            startHold(code);
        }
        signaling_.closeSocket();
        scheduleReconnect();
        setDisplay(holdingDisplay());
        emit changed();
        co_return;
    }
    const bool sessionWasRunning = hasSession();
    const std::optional<QString> keptLine = signaling_.reconnectLine();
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
    signaling_.closeSocket();
    const bool retrying = !link().stayOffline && retry && !signInBlocking() && !deviceBlocked();
    if (retrying) {
        scheduleReconnect();
    }
    signaling_.showLoss(message, retrying, sessionWasRunning, keptLine);
    emit changed();
    co_return;
}

QCoro::Task<> DeskClient::goOffline(bool remember) {
    signaling_.stayOffline();
    if (remember) {
        link().offlineChosen = true;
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
    signaling_.markReplaced();
    const auto record = takeRecentPeerDisconnect();
    const bool explained =
        record && explainsReplacement(*record, link().generation, now(), notices_.hostNotice, link().display);
    const bool hadSession = hasSession() || explained;
    disconnect(SignalingLink::kReplacedText, false, 4409);
    const QString label = endReasonLabel(QStringLiteral("connection_lost"), QStringLiteral("host"));
    if (explained && record->host) {
        setHostNotice(label);
        setEndReason(QStringLiteral("connection_lost"));
    }
    setDisplay(hadSession ? label + QStringLiteral(". ") + SignalingLink::kReplacedText
                          : SignalingLink::kReplacedText);
    emit changed();
}

void DeskClient::send(const Json& message) {
    if (json::text(message, "type", 64) == std::optional<std::string>("signal") &&
        (heldSessionId() || partnerAwayReported())) {
        return;
    }
    hub()->signaling_.send(QString::fromStdString(message.dump()));
}

}  // namespace corvane
