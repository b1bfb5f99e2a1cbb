#pragma once
// The clocks of the signalling connection: the heartbeat (sent every period while a session is
// live, every idleTickDivisor-th period otherwise), the watchdog that gives up on a silent service,
// and the reconnect with its back-off (a faster one while a session is held). The owner stops them
// with stopBeating() and stopReconnect(); the port does what they call for.
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace corvane {

struct LinkTimersPort {
    // A session of the hub or one of its tabs is live.
    std::function<bool()> liveSession;
    // The service's signal grace period in seconds (0: none).
    std::function<int()> graceSeconds;
    std::function<void()> sendHeartbeat;
    // The watchdog ran out; the reason to disconnect with.
    std::function<void(const QString&)> watchdogExpired;
    std::function<void()> reconnectDue;
};

class LinkTimers {
public:
    using milliseconds = std::chrono::milliseconds;

    explicit LinkTimers(LinkTimersPort port);

    milliseconds heartbeatPeriod() const;
    milliseconds watchdogLimit() const;

    // Starts the heartbeat with the current period, counting ticks afresh.
    void armHeartbeat();
    // A running heartbeat follows a changed period.
    void followHeartbeatPeriod();
    // One period passed: sends a heartbeat unless idle ticks are being skipped.
    void heartbeatTick();
    // The service has 5 s to answer the authentication.
    void armAuthWatchdog();
    // The service has the watchdog limit, counted from its last message (sinceIncoming ago).
    void armWatchdog(milliseconds sinceIncoming);
    void stopBeating();

    // The next automatic connect, after the back-off of this kind of attempt.
    void scheduleReconnect(bool sessionHeld);
    void stopReconnect() { reconnectTimer_.stop(); }
    bool reconnectScheduled() const { return reconnectTimer_.isActive(); }
    int reconnectAttempts() const { return reconnectAttempts_; }
    void resetReconnectAttempts() { reconnectAttempts_ = 0; }
    int holdAttempts() const { return holdAttempts_; }
    void resetHoldAttempts() { holdAttempts_ = 0; }

private:
    LinkTimersPort port_;
    QTimer heartbeatTimer_;
    int heartbeatTicks_ = 0;
    std::optional<milliseconds> heartbeatPeriodArmed_;
    QTimer watchdogTimer_;
    QString watchdogMessage_;
    QTimer reconnectTimer_;
    int reconnectAttempts_ = 0;
    int holdAttempts_ = 0;
};

}  // namespace corvane
