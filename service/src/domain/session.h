#pragma once
// One session between a controller desk and a host desk, from request to end, as the service keeps
// it and as desks receive it (toJson).
#include <QtGlobal>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/json/strict.h"

namespace corvane::service {

using Json = corvane::json::Json;

enum class SessionState { Requested, Accepted, Connected, Ended, Rejected };
enum class Role { Host, Controller };

std::string_view stateName(SessionState state);
std::optional<SessionState> stateFromName(std::string_view name);
std::string_view roleName(Role role);
Role partnerOf(Role role);

struct Session {
    std::string id;
    std::string requestId;
    std::string controllerDeviceId;
    std::string hostDeviceId;
    std::string controllerPublicId;
    std::string hostPublicId;
    std::string controllerName;
    std::string hostName;
    std::vector<std::string> capabilities;           // granted now (before acceptance: what the host offers)
    std::vector<std::string> requestedCapabilities;  // what the controller asked for
    std::vector<std::string> offeredCapabilities;    // the most the host could ever grant in this session
    qint64 permissionEpoch = 0;
    bool unattended = false;
    SessionState state = SessionState::Requested;
    qint64 createdAt = 0;
    qint64 expiresAt = 0;
    std::optional<qint64> acceptedAt;
    std::optional<qint64> connectedAt;
    std::optional<qint64> authenticatedAt;
    std::optional<qint64> endedAt;
    std::string reason;
    std::string endedBy;

    bool live() const;
    // Accepted or connected: the peers may talk.
    bool established() const;
    std::optional<Role> roleOf(std::string_view deviceId) const;
    const std::string& deviceOf(Role role) const;
    // The session object desks read.
    Json toJson() const;
};

}  // namespace corvane::service
