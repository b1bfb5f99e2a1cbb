#pragma once
// The one grant the helper holds: which session may inject input at which permission epoch, the
// last admitted sequence number and the heartbeat that keeps held input alive.
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "lib/input_event.h"

namespace corvane::input {

inline constexpr std::uint64_t kHeartbeatExpiryMs = 3000;
inline constexpr std::size_t kMaxRetiredSessions = 127;

struct GrantState {
    std::optional<std::string> sessionId;
    std::uint64_t permissionEpoch = 0;
    std::uint64_t lastSeq = 0;
    std::uint64_t lastHeartbeatMs = 0;
    bool controlAllowed = false;
    bool expired = false;
    // Sessions replaced by a grant for another session; never granted again in this process.
    std::set<std::string> retiredSessions;
};

// In the order the checks report them.
enum class GateFailure {
    PermissionDenied,
    WrongSession,
    StaleEpoch,
    StaleSequence,
    InvalidEvent,
    HeartbeatExpired,
};

struct GateFailureText {
    const char* code;
    const char* message;
};

GateFailureText gate_failure_text(GateFailure failure);

// Each check answers none when it passed.
std::optional<GateFailure> check_grant(const GrantState& grant, const std::string& sessionId,
                                       std::uint64_t permissionEpoch);
std::optional<GateFailure> apply_grant(GrantState& grant, const std::string& sessionId,
                                       std::uint64_t permissionEpoch, bool allowControl, std::uint64_t now);
// On success the sequence number is used up and an expired grant is armed again.
std::optional<GateFailure> check_input(GrantState& grant, const std::string& sessionId,
                                       std::uint64_t permissionEpoch, std::uint64_t seq,
                                       const InputEvent& event, std::uint64_t now);
std::optional<GateFailure> check_heartbeat(GrantState& grant, const std::string& sessionId,
                                           std::uint64_t permissionEpoch, std::uint64_t now);
std::optional<GateFailure> check_revoke(const GrantState& grant, const std::string& sessionId,
                                        std::uint64_t permissionEpoch);

// Time the helper spent on one request is no silence of the controller: its heartbeats waited
// behind that request.
void excuse_busy_time(GrantState& grant, std::uint64_t busyMs);

bool grant_active_for(const GrantState& grant, const std::string& sessionId);

// True when the event's values lie within their limits (coordinates, wheel deltas, key texts).
bool event_values_valid(const InputEvent& event);

// Milliseconds from then to now, 0 when then lies after now.
std::uint64_t elapsed_ms(std::uint64_t then, std::uint64_t now);

}  // namespace corvane::input
