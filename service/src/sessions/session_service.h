#pragma once
// The life of every session: request, consent, permissions, peer signals, end, and what happens when
// a desk's signalling goes away and comes back. Live sessions are held in memory and written through
// to the database at every change, so a restarted service takes them back.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "config/service_config.h"
#include "sessions/desk_link.h"
#include "sessions/live_session.h"
#include "store/device_store.h"
#include "store/missed_store.h"
#include "store/session_store.h"
#include "util/clock.h"
#include "util/window_limiter.h"

namespace corvane::service {

struct SessionRequest {
    std::string targetPublicId;
    std::string requestId;
    std::vector<std::string> requestedCapabilities;
    bool unattended = false;
};

class SessionService {
public:
    SessionService(SessionStore& sessions, DeviceStore& devices, MissedStore& missed, DeskLink& desks,
                   const Clock& clock, const Limits& limits);

    // After a restart: every established session waits a grace for both desks to claim it back;
    // pending requests end.
    void restore();

    Session request(const DeviceRecord& controller, const SessionRequest& request);
    void consent(const std::string& deviceId, const std::string& sessionId, bool accept,
                 const std::vector<std::string>& grant);
    // Ending a session that has ended already changes nothing and is not an error.
    void end(const std::string& deviceId, const std::string& sessionId, const std::string& reason);
    void changePermissions(const std::string& deviceId, const std::string& sessionId,
                           const std::vector<std::string>& capabilities);
    void relaySignal(const std::string& deviceId, const std::string& sessionId, const std::string& kind,
                     const Json& payload);
    void markConnected(const std::string& deviceId, const std::string& sessionId);
    void markAuthenticated(const std::string& deviceId, const std::string& sessionId);

    Json history(const std::string& deviceId, int limit);
    // The session when the desk is a party of it and it is accepted or connected.
    Session established(const std::string& deviceId, const std::string& sessionId);

    // The desk's signalling is gone. With mayHold, sessions it holds wait a grace for it.
    void deskLeft(const std::string& deviceId, bool mayHold);
    // The desk authenticated again: answers its resume claims in order.
    std::vector<Json> resume(const std::string& deviceId, const std::vector<std::string>& claims);
    // Then its sessions that it did not claim end: it no longer holds them.
    void endUnclaimed(const std::string& deviceId, const std::vector<std::string>& claims);
    // Ends every session of the desk at once (blocked or deleted desks).
    void endEverySessionOf(const std::string& deviceId, const std::string& reason);
    // The desk holds a connected session, so it heartbeats at the live rate.
    bool holdsConnectedSession(const std::string& deviceId) const;
    // The desk has reported this session's peer connection up.
    bool reportedConnected(const std::string& deviceId, const std::string& sessionId) const;

    // Ends expired requests and sessions whose grace ran out.
    void runDue();
    std::size_t liveCount() const { return live_.size(); }

private:
    LiveSession& liveFor(const std::string& deviceId, const std::string& sessionId, Role& role);
    void finish(const std::string& sessionId, const std::string& reason, const std::string& endedBy);
    void save(const LiveSession& live);
    void sendToBoth(const Session& session, const Json& message);
    Json resumeAnswer(const std::string& deviceId, const std::string& sessionId);
    std::vector<std::string> liveIdsOf(const std::string& deviceId) const;

    SessionStore& sessions_;
    DeviceStore& devices_;
    MissedStore& missed_;
    DeskLink& desks_;
    const Clock& clock_;
    const Limits& limits_;
    WindowLimiter pairLimiter_;
    WindowLimiter requestsPerDesk_;
    std::unordered_map<std::string, LiveSession> live_;
    std::unordered_map<std::string, std::unordered_set<std::string>> liveByDevice_;
};

}  // namespace corvane::service
