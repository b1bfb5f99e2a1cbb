#include "domain/session_rules.h"

#include <algorithm>
#include <array>

#include "protocol/capabilities.h"
#include "protocol/text_rules.h"

namespace corvane::service {

namespace {

constexpr std::array<std::string_view, 7> kServiceOwnedReasons = {
    "host_rejected",   "presence_timeout", "peer_disconnected", "server_restart",
    "server_shutdown", "service_ended",    "account_suspended",
};

ApiError wrongState(const Session& session) {
    return ApiError(409, code::kSessionState,
                    "The session is " + std::string(stateName(session.state)) + " and cannot do that now");
}

void requireEstablished(const Session& session) {
    if (!session.established()) {
        throw wrongState(session);
    }
}

}  // namespace

bool isServiceOwnedReason(std::string_view reason) {
    return std::find(kServiceOwnedReasons.begin(), kServiceOwnedReasons.end(), reason) !=
           kServiceOwnedReasons.end();
}

Role requireParty(const Session& session, std::string_view deviceId) {
    auto role = session.roleOf(deviceId);
    if (!role) {
        throw ApiError(404, code::kSessionNotFound, "No such session");
    }
    return *role;
}

void requireHost(Role role) {
    if (role != Role::Host) {
        throw ApiError(403, code::kHostRequired, "Only the host of the session can do that");
    }
}

void checkConsent(const Session& session, Role role, bool accept, const std::vector<std::string>& grant) {
    requireHost(role);
    if (session.state != SessionState::Requested) {
        throw wrongState(session);
    }
    if (accept && (!contains(grant, kScreenView) || !isSubset(grant, session.capabilities))) {
        throw invalidField("capabilities");
    }
}

void checkPermissionChange(const Session& session, Role role, const std::vector<std::string>& capabilities) {
    requireHost(role);
    requireEstablished(session);
    if (!contains(capabilities, kScreenView) || !isSubset(capabilities, session.offeredCapabilities)) {
        throw invalidField("capabilities");
    }
}

void checkEnd(const Session& session) {
    if (!session.live()) {
        throw wrongState(session);
    }
}

void checkDeskEndReason(std::string_view reason) {
    if (!isReasonCode(reason) || isServiceOwnedReason(reason)) {
        throw invalidField("reason");
    }
}

SignalKind checkSignal(const Session& session, Role role, std::string_view kind) {
    SignalKind parsed;
    if (kind == "offer") {
        parsed = SignalKind::Offer;
    } else if (kind == "answer") {
        parsed = SignalKind::Answer;
    } else if (kind == "candidate") {
        parsed = SignalKind::Candidate;
    } else {
        throw invalidField("kind");
    }
    requireEstablished(session);
    const bool allowed = parsed == SignalKind::Candidate ||
                         (parsed == SignalKind::Offer && role == Role::Controller) ||
                         (parsed == SignalKind::Answer && role == Role::Host);
    if (!allowed) {
        throw ApiError(403, code::kSignalRole,
                       "A " + std::string(roleName(role)) + " cannot send a " + std::string(kind));
    }
    return parsed;
}

void checkConnected(const Session& session) {
    requireEstablished(session);
}

void checkAuthenticated(const Session& session, Role role) {
    requireHost(role);
    if (!session.unattended) {
        throw ApiError(400, code::kInvalidRequest, "Only an unattended session is signed in to");
    }
    requireEstablished(session);
}

}  // namespace corvane::service
