#pragma once
// The flows of a session held through a short loss of the service: whether it may be held, the
// start of the hold, its expiry, the service's answer to the claim (resumed, over, or changed and
// so ended for safety) and the service's word of the partner's own absence. The hold's state is
// SessionHold's and the session's is the slot's; the rest of the client is reached through the
// port.
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "corvane/time/monotonic_clock.h"
#include "session/resume.h"
#include "session_slot/end_options.h"

namespace corvane {

class SessionHold;
class SessionSlot;

// What the desk client provides.
struct HeldSessionPort {
    using Json = nlohmann::ordered_json;
    using milliseconds = std::chrono::milliseconds;

    // The hub's service offers "session.resume", with its grace period in seconds.
    std::function<bool()> resumeOffered;
    std::function<int()> graceSeconds;
    // The hub stays offline by choice, or the service blocked this desk.
    std::function<bool()> stayOffline;
    std::function<bool()> deviceBlocked;
    std::function<bool()> online;
    // When the link last heard from the service.
    std::function<std::optional<milliseconds>()> lastIncoming;
    std::function<bool()> peerConnected;
    // The hold's reconnect back-off starts again.
    std::function<void()> resetHoldAttempts;
    std::function<void(const QString&)> setDisplay;
    // Ends the session; the one for a session whose details the service changed.
    std::function<QCoro::Task<>(QString reason, EndOptions options)> end;
    std::function<QCoro::Task<>()> tampered;
    // The host's set after a resume: the gate follows it, the service hears it again.
    std::function<void()> permissionsChanged;
    std::function<QCoro::Task<>()> syncPermissions;
    // The controller takes the service's set as a permissions message.
    std::function<void(const Json&)> applyPermissions;
    std::function<void()> changed;
};

class HeldSession : public QObject {
public:
    using Json = nlohmann::ordered_json;
    using milliseconds = std::chrono::milliseconds;

    HeldSession(SessionSlot& slot, SessionHold& hold, const MonotonicClock& clock, HeldSessionPort port);

    // The service keeps sessions through a short loss of a desk.
    bool graceOffered() const;
    // A live session the service times: connected, by its word or the peer connection's.
    bool liveTimers() const;
    // The session may be held after the link closed with this code.
    bool canHold(std::optional<int> code) const;
    void startHold(std::optional<int> code);
    void clearHold();
    QCoro::Task<> holdExpired(QString id);
    // The link is gone for good: the held session ends as lost.
    QCoro::Task<> endHeld();
    // The service's answer to the claim of the held session; true when it goes on.
    QCoro::Task<bool> finishHold(std::optional<Json> answer);
    // The service's "session.peer": the partner is away or back.
    void sessionPeer(const Json& message);

private:
    QCoro::Task<> takeOverResumed(Json service, ResumeOutcome outcome, QString held);
    milliseconds now() const { return clock_.now(); }

    SessionSlot& slot_;
    SessionHold& hold_;
    const MonotonicClock& clock_;
    HeldSessionPort port_;
};

}  // namespace corvane
