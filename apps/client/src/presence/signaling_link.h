#pragma once
// The signalling connection of a desk: its WebSocket, what the person sees of it (the display line,
// online, connecting), what the service told when it authenticated us, and its clocks (heartbeat,
// watchdog, reconnect). The link owns the socket and stops it; what a loss means for the sessions
// is decided by its owner through the port.
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebSocket>
#include <chrono>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "presence/link_timers.h"

namespace corvane {

// What the link's owner and the screens read and write of the connection.
struct LinkState {
    using milliseconds = std::chrono::milliseconds;

    QString display = QStringLiteral("Offline");
    bool online = false;
    bool connecting = false;
    // Counts connect attempts and losses; a step of an older attempt finds it changed and stops.
    int generation = 0;
    QStringList serverFeatures;
    int graceSeconds = 0;
    std::optional<bool> relayAvailable;
    std::optional<milliseconds> lastIncoming;
    bool automaticConnect = false;
    bool connectedWhileHeld = false;
    // The held sessions the last authentication asked the service to resume.
    QStringList resumeClaims;
    bool everOnline = false;
    QString connectProblem;
    // The person chose to be offline (kept across starts).
    bool offlineChosen = false;
    // No automatic connect until the person connects again.
    bool stayOffline = false;
    bool replaced = false;
};

// Thrown inside a connect attempt that a newer connect or a disconnect replaced.
struct LinkSuperseded {};

struct SignalingLinkPort {
    using milliseconds = std::chrono::milliseconds;

    std::function<milliseconds()> now;
    // A session of the hub or one of its tabs is live (the heartbeat and watchdog follow it).
    std::function<bool()> liveSession;
    // A message arrived on the current socket; none when it could not be read as a JSON object.
    std::function<void(std::optional<nlohmann::ordered_json> message, int attempt)> message;
    // The current socket failed (the socket's error text) or the watchdog gave up (its reason).
    std::function<void(const QString& reason)> failed;
    // The current socket closed, with the code the service sent and its reason.
    std::function<void(int attempt, int code, const QString& reason)> closed;
    // The reconnect back-off ran out while offline by no choice of the person.
    std::function<void()> reconnect;
};

class SignalingLink {
public:
    using Json = nlohmann::ordered_json;
    using milliseconds = std::chrono::milliseconds;

    // Frames above this size are not read.
    static constexpr std::size_t kMaxFrameBytes = 1024 * 1024;
    static const QString kReconnecting;
    static const QString kReconnectingAfterSessionEnd;
    static const QString kInterrupted;
    static const QString kReplacedText;

    explicit SignalingLink(SignalingLinkPort port);
    ~SignalingLink();
    SignalingLink(const SignalingLink&) = delete;
    SignalingLink& operator=(const SignalingLink&) = delete;

    LinkState& state() { return state_; }
    const LinkState& state() const { return state_; }
    bool socketOpen() const { return socket_ != nullptr; }

    // A connect begins: a new attempt (its number is returned) and the line shown meanwhile.
    int beginAttempt(bool automatic, bool sessionHeld);
    // Opens the socket of this attempt; throws LinkSuperseded when the attempt was replaced
    // meanwhile and NetworkError when the service cannot be reached.
    QCoro::Task<> open(QUrl url, milliseconds limit, int attempt);
    // The first message on an open socket, claiming the held sessions back; the service has 5 s
    // to answer it.
    void authenticate(const QString& token, const QStringList& heldIds, const Json& client);
    // The service's "authenticated": online, with its features, relay and grace period.
    void accept(const Json& authenticated);
    // The line once online again.
    static QString connectedLine(bool interrupted);
    void send(const QString& text);
    void closeSocket();
    // The connection is gone: no attempt of before carries on. Answers whether it was online.
    bool drop();
    // The line kept through a loss that follows another loss.
    std::optional<QString> reconnectLine() const;
    // The line after a loss: the message, or while trying again what the retry says.
    void showLoss(const QString& message, bool retrying, bool sessionWasRunning,
                  const std::optional<QString>& keptLine);
    // The person went offline: no reconnect until they connect.
    void stayOffline();
    // This desk went online elsewhere.
    void markReplaced();

    LinkTimers& timers() { return timers_; }
    const LinkTimers& timers() const { return timers_; }
    // The watchdog counts from the last message.
    void armWatchdog();

private:
    void received(int attempt, const QString& text);

    SignalingLinkPort port_;
    LinkState state_;
    LinkTimers timers_;
    // Receives the socket's signals; they end with the link.
    QObject context_;
    QWebSocket* socket_ = nullptr;
};

}  // namespace corvane
