#include "presence/signaling_link.h"

#include <QCoroWebSocket>

#include "core/errors.h"
#include "corvane/json/strict.h"
#include "presence/close_kind.h"
#include "session/connection_timing.h"
#include "session/resume.h"
#include "wire/features.h"

namespace corvane {

const QString SignalingLink::kReconnecting = QStringLiteral("The connection was lost. Reconnecting…");
const QString SignalingLink::kReconnectingAfterSessionEnd =
    QStringLiteral("The connection to the service was lost, so the session ended. Reconnecting…");
const QString SignalingLink::kInterrupted =
    QStringLiteral("The connection was interrupted. Waiting for it to come back…");
const QString SignalingLink::kReplacedText =
    QStringLiteral("This desk went online in another Corvane window or on another computer.");

namespace {

LinkTimersPort timersPort(SignalingLinkPort& port, SignalingLink& link) {
    LinkTimersPort timers;
    timers.liveSession = [&port] { return port.liveSession(); };
    timers.graceSeconds = [&link] { return link.state().graceSeconds; };
    timers.sendHeartbeat = [&link] { link.send(QStringLiteral("{\"type\":\"heartbeat\"}")); };
    timers.watchdogExpired = [&port](const QString& reason) { port.failed(reason); };
    timers.reconnectDue = [&port, &link] {
        const LinkState& state = link.state();
        if (!state.online && !state.connecting && !state.stayOffline) {
            port.reconnect();
        }
    };
    return timers;
}

}  // namespace

SignalingLink::SignalingLink(SignalingLinkPort port)
    : port_(std::move(port)), timers_(timersPort(port_, *this)) {}

SignalingLink::~SignalingLink() {
    if (socket_ != nullptr) {
        socket_->disconnect(&context_);
        socket_->abort();
        socket_->deleteLater();
    }
}

int SignalingLink::beginAttempt(bool automatic, bool sessionHeld) {
    state_.replaced = false;
    state_.stayOffline = false;
    timers_.stopReconnect();
    const int attempt = ++state_.generation;
    state_.connecting = true;
    state_.automaticConnect = automatic;
    if (!sessionHeld && !(automatic && reconnectLine())) {
        state_.display = automatic && timers_.reconnectAttempts() > 0 && state_.everOnline
                             ? QStringLiteral("Reconnecting to the service…")
                             : QStringLiteral("Connecting");
    }
    return attempt;
}

QCoro::Task<> SignalingLink::open(QUrl url, milliseconds limit, int attempt) {
    QPointer<QObject> guard(&context_);
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, &context_);
    socket_ = socket;
    const bool opened = co_await qCoro(socket).open(url, limit);
    if (!guard) {
        throw LinkSuperseded{};
    }
    if (socket_ != socket || state_.generation != attempt) {
        if (socket_ == socket) {
            socket_ = nullptr;
        }
        socket->abort();
        socket->deleteLater();
        throw LinkSuperseded{};
    }
    if (!opened) {
        const QString reason = socket->errorString();
        socket_ = nullptr;
        socket->abort();
        socket->deleteLater();
        throw NetworkError(NetworkError::Kind::Unreachable, reason);
    }
    state_.lastIncoming = port_.now();
    QObject::connect(socket, &QWebSocket::textMessageReceived, &context_,
                     [this, attempt](const QString& text) { received(attempt, text); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &context_,
                     [this, attempt] {
                         if (state_.generation == attempt && socket_ != nullptr) {
                             port_.failed(socket_->errorString());
                         }
                     });
    QObject::connect(socket, &QWebSocket::disconnected, &context_, [this, attempt, socket] {
        if (state_.generation == attempt) {
            port_.closed(attempt, sentCloseCode(socket->closeCode(), socket->closeReason()),
                         socket->closeReason());
        }
    });
}

void SignalingLink::authenticate(const QString& token, const QStringList& heldIds, const Json& client) {
    const ResumeClaim claim =
        resumeClaim(heldIds, state_.serverFeatures.contains(QStringLiteral("session.multi")));
    state_.resumeClaims =
        claim.resume ? QStringList{*claim.resume} + claim.resumeMore.value_or(QStringList()) : QStringList();
    Json message = {{"type", "authenticate"}, {"token", token.toStdString()}};
    message["features"] = Json::array({"session.resume", "session.multi", "missed", "wol.send"});
    message["client"] = client;
    if (claim.resume) {
        message["resume"] = claim.resume->toStdString();
    }
    if (claim.resumeMore) {
        Json more = Json::array();
        for (const QString& id : *claim.resumeMore) {
            more.push_back(id.toStdString());
        }
        message["resumeMore"] = more;
    }
    send(QString::fromStdString(message.dump()));
    timers_.armAuthWatchdog();
    timers_.armHeartbeat();
}

void SignalingLink::received(int attempt, const QString& text) {
    if (state_.generation != attempt) {
        return;
    }
    state_.lastIncoming = port_.now();
    armWatchdog();
    const QByteArray utf8 = text.toUtf8();
    auto message =
        json::parse(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), kMaxFrameBytes);
    if (!message || !message->is_object()) {
        port_.message(std::nullopt, attempt);
        return;
    }
    port_.message(std::move(*message), attempt);
}

void SignalingLink::accept(const Json& authenticated) {
    state_.online = true;
    state_.everOnline = true;
    state_.connectProblem.clear();
    timers_.resetReconnectAttempts();
    const Json* relay = json::member(authenticated, "relayAvailable");
    state_.relayAvailable =
        relay != nullptr && relay->is_boolean() ? std::optional<bool>(relay->get<bool>()) : std::nullopt;
    const Json* features = json::member(authenticated, "features");
    state_.serverFeatures = featureList(features != nullptr ? *features : Json());
    const Json* grace = json::member(authenticated, "signalGraceSeconds");
    state_.graceSeconds = state_.serverFeatures.contains(QStringLiteral("session.resume")) && grace != nullptr
                              ? validGrace(*grace)
                              : 0;
    timers_.followHeartbeatPeriod();
}

QString SignalingLink::connectedLine(bool interrupted) {
    return interrupted ? kInterrupted : QStringLiteral("Connected");
}

void SignalingLink::send(const QString& text) {
    if (socket_ != nullptr) {
        socket_->sendTextMessage(text);
    }
}

void SignalingLink::closeSocket() {
    QWebSocket* socket = std::exchange(socket_, nullptr);
    if (socket != nullptr) {
        socket->disconnect(&context_);
        socket->close();
        socket->deleteLater();
    }
}

bool SignalingLink::drop() {
    ++state_.generation;
    const bool wasOnline = state_.online;
    state_.online = false;
    timers_.stopBeating();
    return wasOnline;
}

std::optional<QString> SignalingLink::reconnectLine() const {
    if (state_.display == kReconnectingAfterSessionEnd || state_.display == kReconnecting) {
        return state_.display;
    }
    return std::nullopt;
}

void SignalingLink::showLoss(const QString& message, bool retrying, bool sessionWasRunning,
                             const std::optional<QString>& keptLine) {
    state_.display = message;
    if (!retrying) {
        return;
    }
    state_.display = sessionWasRunning   ? kReconnecting
                     : keptLine          ? *keptLine
                     : state_.everOnline ? QStringLiteral("Reconnecting to the service…")
                                         : QStringLiteral("Not connected yet. Trying again…");
}

void SignalingLink::stayOffline() {
    state_.stayOffline = true;
    timers_.stopReconnect();
    timers_.resetReconnectAttempts();
    state_.connectProblem.clear();
    state_.replaced = false;
}

void SignalingLink::markReplaced() {
    state_.replaced = true;
    state_.connectProblem.clear();
}

void SignalingLink::armWatchdog() {
    timers_.armWatchdog(state_.lastIncoming ? port_.now() - *state_.lastIncoming : milliseconds(0));
}

}  // namespace corvane
