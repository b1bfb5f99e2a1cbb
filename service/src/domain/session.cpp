#include "domain/session.h"

#include "util/iso_time.h"

namespace corvane::service {

namespace {
constexpr std::pair<SessionState, std::string_view> kStateNames[] = {
    {SessionState::Requested, "requested"}, {SessionState::Accepted, "accepted"},
    {SessionState::Connected, "connected"}, {SessionState::Ended, "ended"},
    {SessionState::Rejected, "rejected"},
};
}  // namespace

std::string_view stateName(SessionState state) {
    for (const auto& [value, name] : kStateNames) {
        if (value == state) {
            return name;
        }
    }
    return "ended";
}

std::optional<SessionState> stateFromName(std::string_view name) {
    for (const auto& [value, text] : kStateNames) {
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}

std::string_view roleName(Role role) {
    return role == Role::Host ? "host" : "controller";
}

Role partnerOf(Role role) {
    return role == Role::Host ? Role::Controller : Role::Host;
}

bool Session::live() const {
    return state == SessionState::Requested || state == SessionState::Accepted ||
           state == SessionState::Connected;
}

bool Session::established() const {
    return state == SessionState::Accepted || state == SessionState::Connected;
}

std::optional<Role> Session::roleOf(std::string_view deviceId) const {
    if (deviceId == hostDeviceId) {
        return Role::Host;
    }
    if (deviceId == controllerDeviceId) {
        return Role::Controller;
    }
    return std::nullopt;
}

const std::string& Session::deviceOf(Role role) const {
    return role == Role::Host ? hostDeviceId : controllerDeviceId;
}

Json Session::toJson() const {
    Json json = {
        {"id", id},
        {"requestId", requestId},
        {"controllerDeviceId", controllerDeviceId},
        {"hostDeviceId", hostDeviceId},
        {"controllerPublicId", controllerPublicId},
        {"hostPublicId", hostPublicId},
        {"controllerName", controllerName},
        {"hostName", hostName},
        {"capabilities", capabilities},
        {"requestedCapabilities", requestedCapabilities},
        {"permissionEpoch", permissionEpoch},
        {"mode", unattended ? "unattended" : "attended"},
        {"state", stateName(state)},
        {"createdAt", isoTime(createdAt)},
        {"expiresAt", isoTime(expiresAt)},
    };
    const std::pair<const char*, const std::optional<qint64>*> times[] = {
        {"acceptedAt", &acceptedAt},
        {"connectedAt", &connectedAt},
        {"authenticatedAt", &authenticatedAt},
        {"endedAt", &endedAt},
    };
    for (const auto& [key, value] : times) {
        if (value->has_value()) {
            json[key] = isoTime(**value);
        }
    }
    if (!reason.empty()) {
        json["reason"] = reason;
    }
    if (!endedBy.empty()) {
        json["endedBy"] = endedBy;
    }
    return json;
}

}  // namespace corvane::service
