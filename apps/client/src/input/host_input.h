#pragma once
// The host's side of remote input for one desk client: the "input" messages of the controller
// pass the event check, the input gate and the host input queue, reach the helper one at a time
// through the helper session, and what comes back (or what the queue decided) can go back to the
// controller as "input.blocked". Helper failures either pass quietly or turn remote control off;
// none leaves control looking on while nothing reaches the host.
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCoroTask>

#include "corvane/json/strict.h"
#include "corvane/time/monotonic_clock.h"
#include "input/blocked_input_reporter.h"
#include "input/host_input_queue.h"
#include "input/input_gate.h"

namespace corvane {

class HelperSession;
class NativeInput;

// What the desk client provides.
struct HostInputPort {
    // This desk hosts the current session and the host is authorised.
    std::function<bool()> authorizedHost;
    // The current session's id; none without a session.
    std::function<std::optional<QString>()> sessionId;
    // Remote input counts as activity for the inactivity limit.
    std::function<void()> noteActivity;
    // Puts a message on the control channel.
    std::function<void(const json::Json& message)> sendControl;
    // Something the host shows changed (pauses, the app-window note).
    std::function<void()> changed;
    // Turns remote control off with the reason ("Remote keyboard and mouse were turned off: ...").
    std::function<void(const QString& reason)> stopRemoteControl;
    // An input of the session failed with something that is no helper failure: the message could
    // not be used. May be empty.
    std::function<void(const QString& sessionId, std::exception_ptr failure)> messageUnusable;
};

class HostInput {
public:
    HostInput(NativeInput& native, HelperSession& session, const MonotonicClock& clock, HostInputPort port);
    ~HostInput();
    HostInput(const HostInput&) = delete;
    HostInput& operator=(const HostInput&) = delete;

    // One "input" message of the session's control channel: admitted and filed at once; the task
    // completes once the input is settled and never fails (a failure that is no helper failure
    // goes to messageUnusable). Nobody needs to wait for it: what is filed waits in the queue alone,
    // without the handling of its message.
    QCoro::Task<> receiveInput(const json::Json& message, const QString& sessionId);
    // One "heartbeat" of the controller; the desk client calls it while the host is authorised.
    // Heartbeats and input that find the helper still starting while control is allowed tell the
    // controller so ("host_input_starting"); such input waits in the queue for the helper.
    QCoro::Task<> receiveHeartbeat(QString sessionId);

    // The gate the session's permission changes set (grant) and the queue they clear.
    InputGate& gate() { return gate_; }
    HostInputQueue& queue() { return queue_; }

    // Remote input waits while the person at the host answers a question: keep the pause alive
    // for as long as the question shows. No session id pauses every session.
    class Pause {
    public:
        Pause(Pause&& other) noexcept;
        Pause& operator=(Pause&&) = delete;
        ~Pause();

    private:
        friend class HostInput;
        Pause(HostInput* owner, std::optional<QString> sessionId);
        HostInput* owner_;
        std::weak_ptr<int> ownerAlive_;
        std::optional<QString> sessionId_;
    };
    [[nodiscard]] Pause pause(std::optional<QString> sessionId = std::nullopt);
    bool paused() const;

    // The host's Corvane window refused input in the last 5 s (only while a session exists).
    bool inputBlockedRecently() const;

    // A session was requested: a fresh gate, an empty queue, no grant, no app-window note.
    void sessionRequested();
    // The session ended: the gate closes past its epoch, the queue empties, no grant stands.
    void sessionEnded();

private:
    // The input the message files, or none when it is not taken.
    std::shared_ptr<QueuedInput> admit(const json::Json& message, const QString& sessionId);
    // Waits for the input and tells the controller what became of it.
    QCoro::Task<> settle(std::shared_ptr<QueuedInput> input, QString sessionId);
    void startPump();
    QCoro::Task<> pump();
    QCoro::Task<> sendNext();
    bool isCurrent(const QueuedInput& input) const;
    void report(const std::optional<QString>& reason);
    // Control is allowed but the helper still starts: the controller learns why nothing happens.
    void reportHelperStarting();
    void judge(const std::exception_ptr& failure, const QString& sessionId);
    void endPause(const std::optional<QString>& sessionId);

    NativeInput& native_;
    HelperSession& session_;
    HostInputPort port_;
    InputGate gate_;
    HostInputQueue queue_;
    BlockedInputReporter blocked_;
    std::vector<std::optional<QString>> pauses_;
    bool pumping_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace corvane
