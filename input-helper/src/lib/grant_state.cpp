#include "lib/grant_state.h"

#include <cmath>

namespace corvane::input {
namespace {

constexpr std::size_t kMaxSessionIdBytes = 128;
constexpr std::size_t kMaxKeyTextBytes = 64;
constexpr double kMaxWheelDelta = 10000;

bool fraction_valid(double value) {
    return std::isfinite(value) && value >= 0 && value <= 1;
}

bool wheel_delta_valid(double value) {
    return std::isfinite(value) && std::fabs(value) <= kMaxWheelDelta;
}

bool button_point_valid(const PointerButtonFields& event) {
    if (event.x.has_value() != event.y.has_value()) {
        return false;
    }
    return !event.x || (fraction_valid(*event.x) && fraction_valid(*event.y));
}

bool key_texts_valid(const KeyFields& event) {
    return event.code.size() <= kMaxKeyTextBytes && event.key.size() <= kMaxKeyTextBytes;
}

// The checks that heartbeat and input share.
std::optional<GateFailure> check_session(const GrantState& grant, const std::string& sessionId,
                                         std::uint64_t permissionEpoch) {
    if (!grant.controlAllowed) {
        return GateFailure::PermissionDenied;
    }
    if (grant.sessionId != sessionId) {
        return GateFailure::WrongSession;
    }
    if (permissionEpoch != grant.permissionEpoch) {
        return GateFailure::StaleEpoch;
    }
    return std::nullopt;
}

}  // namespace

GateFailureText gate_failure_text(GateFailure failure) {
    switch (failure) {
        case GateFailure::PermissionDenied:
            return {"PERMISSION_DENIED", "Local input permission has not been granted"};
        case GateFailure::WrongSession:
            return {"WRONG_SESSION", "The session does not match the local grant"};
        case GateFailure::StaleEpoch:
            return {"STALE_EPOCH", "The permission epoch is no longer current"};
        case GateFailure::StaleSequence:
            return {"STALE_SEQUENCE", "An input sequence was repeated or arrived out of order"};
        case GateFailure::InvalidEvent:
            return {"INVALID_EVENT", "The input event is invalid"};
        case GateFailure::HeartbeatExpired:
            return {"HEARTBEAT_EXPIRED", "The remote control heartbeat expired"};
    }
    return {"PERMISSION_DENIED", "Local input permission has not been granted"};
}

std::optional<GateFailure> check_grant(const GrantState& grant, const std::string& sessionId,
                                       std::uint64_t permissionEpoch) {
    if (sessionId.empty() || sessionId.size() > kMaxSessionIdBytes || permissionEpoch == 0) {
        return GateFailure::InvalidEvent;
    }
    if (grant.sessionId == sessionId) {
        if (permissionEpoch <= grant.permissionEpoch) {
            return GateFailure::StaleEpoch;
        }
        return std::nullopt;
    }
    if (grant.retiredSessions.contains(sessionId)) {
        return GateFailure::WrongSession;
    }
    // Retired ids are never dropped to make room: a retired id must stay refused.
    if (grant.sessionId && grant.retiredSessions.size() >= kMaxRetiredSessions) {
        return GateFailure::PermissionDenied;
    }
    return std::nullopt;
}

std::optional<GateFailure> apply_grant(GrantState& grant, const std::string& sessionId,
                                       std::uint64_t permissionEpoch, bool allowControl, std::uint64_t now) {
    if (auto failure = check_grant(grant, sessionId, permissionEpoch)) {
        return failure;
    }
    if (grant.sessionId && *grant.sessionId != sessionId) {
        grant.retiredSessions.insert(*grant.sessionId);
    }
    grant.sessionId = sessionId;
    grant.permissionEpoch = permissionEpoch;
    grant.controlAllowed = allowControl;
    grant.lastSeq = 0;
    grant.lastHeartbeatMs = now;
    grant.expired = false;
    return std::nullopt;
}

std::optional<GateFailure> check_input(GrantState& grant, const std::string& sessionId,
                                       std::uint64_t permissionEpoch, std::uint64_t seq,
                                       const InputEvent& event, std::uint64_t now) {
    if (auto failure = check_session(grant, sessionId, permissionEpoch)) {
        return failure;
    }
    if (seq == 0 || seq <= grant.lastSeq) {
        return GateFailure::StaleSequence;
    }
    if (!event_values_valid(event)) {
        return GateFailure::InvalidEvent;
    }
    grant.lastSeq = seq;
    if (grant.expired) {
        grant.expired = false;
        grant.lastHeartbeatMs = now;
    }
    return std::nullopt;
}

std::optional<GateFailure> check_heartbeat(GrantState& grant, const std::string& sessionId,
                                           std::uint64_t permissionEpoch, std::uint64_t now) {
    if (auto failure = check_session(grant, sessionId, permissionEpoch)) {
        return failure;
    }
    grant.expired = false;
    grant.lastHeartbeatMs = now;
    return std::nullopt;
}

std::optional<GateFailure> check_revoke(const GrantState& grant, const std::string& sessionId,
                                        std::uint64_t permissionEpoch) {
    if (grant.sessionId != sessionId) {
        return GateFailure::WrongSession;
    }
    if (permissionEpoch < grant.permissionEpoch) {
        return GateFailure::StaleEpoch;
    }
    return std::nullopt;
}

void excuse_busy_time(GrantState& grant, std::uint64_t busyMs) {
    if (grant.controlAllowed && !grant.expired) {
        grant.lastHeartbeatMs += busyMs;
    }
}

bool grant_active_for(const GrantState& grant, const std::string& sessionId) {
    return grant.controlAllowed && grant.sessionId == sessionId;
}

bool event_values_valid(const InputEvent& event) {
    return std::visit(
        [](const auto& e) {
            using Event = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<Event, PointerMove>) {
                return fraction_valid(e.x) && fraction_valid(e.y);
            } else if constexpr (std::is_same_v<Event, PointerDown> || std::is_same_v<Event, PointerUp>) {
                return button_point_valid(e);
            } else if constexpr (std::is_same_v<Event, Wheel>) {
                return wheel_delta_valid(e.deltaX) && wheel_delta_valid(e.deltaY);
            } else if constexpr (std::is_same_v<Event, KeyDown> || std::is_same_v<Event, KeyUp>) {
                return key_texts_valid(e);
            } else {
                return true;
            }
        },
        event);
}

std::uint64_t elapsed_ms(std::uint64_t then, std::uint64_t now) {
    return now > then ? now - then : 0;
}

}  // namespace corvane::input
