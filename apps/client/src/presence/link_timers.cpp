#include "presence/link_timers.h"

#include <algorithm>

#include "session/connection_timing.h"

namespace corvane {

LinkTimers::LinkTimers(LinkTimersPort port) : port_(std::move(port)) {
    watchdogTimer_.setSingleShot(true);
    reconnectTimer_.setSingleShot(true);
    QObject::connect(&heartbeatTimer_, &QTimer::timeout, &heartbeatTimer_, [this] { heartbeatTick(); });
    QObject::connect(&watchdogTimer_, &QTimer::timeout, &watchdogTimer_,
                     [this] { port_.watchdogExpired(watchdogMessage_); });
    QObject::connect(&reconnectTimer_, &QTimer::timeout, &reconnectTimer_, [this] { port_.reconnectDue(); });
}

LinkTimers::milliseconds LinkTimers::heartbeatPeriod() const {
    return liveHeartbeatFor(port_.graceSeconds());
}

LinkTimers::milliseconds LinkTimers::watchdogLimit() const {
    return port_.liveSession() ? liveWatchdogFor(port_.graceSeconds()) : idleWatchdog;
}

void LinkTimers::armHeartbeat() {
    heartbeatTimer_.stop();
    const milliseconds period = heartbeatPeriod();
    heartbeatPeriodArmed_ = period;
    heartbeatTicks_ = 0;
    heartbeatTimer_.start(period);
}

void LinkTimers::followHeartbeatPeriod() {
    if (heartbeatTimer_.isActive() && heartbeatPeriodArmed_ != heartbeatPeriod()) {
        armHeartbeat();
    }
}

void LinkTimers::heartbeatTick() {
    if (!port_.liveSession()) {
        ++heartbeatTicks_;
        if (heartbeatTicks_ % idleTickDivisor(heartbeatPeriod()) != 0) {
            return;
        }
    }
    port_.sendHeartbeat();
}

void LinkTimers::armAuthWatchdog() {
    watchdogMessage_ = QStringLiteral("Authentication timed out");
    watchdogTimer_.start(5000);
}

void LinkTimers::armWatchdog(milliseconds sinceIncoming) {
    watchdogTimer_.stop();
    const milliseconds limit = watchdogLimit();
    watchdogMessage_ = QStringLiteral("Signaling timed out");
    watchdogTimer_.start(std::max(milliseconds(0), limit - sinceIncoming));
}

void LinkTimers::stopBeating() {
    heartbeatTimer_.stop();
    watchdogTimer_.stop();
}

void LinkTimers::scheduleReconnect(bool sessionHeld) {
    reconnectTimer_.stop();
    const milliseconds delay = sessionHeld ? holdReconnectDelay(++holdAttempts_, sharedRandom)
                                           : reconnectDelay(reconnectAttempts_++);
    reconnectTimer_.start(delay);
}

}  // namespace corvane
