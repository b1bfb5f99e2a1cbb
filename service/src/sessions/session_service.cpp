#include "sessions/session_service.h"

#include "domain/session_rules.h"
#include "protocol/api_error.h"
#include "protocol/capabilities.h"
#include "util/secrets.h"

namespace corvane::service {

namespace {

Json peerMessage(const std::string& sessionId, Role role, const char* state) {
    return {{"type", "session.peer"}, {"sessionId", sessionId}, {"role", roleName(role)}, {"state", state}};
}

}  // namespace

SessionService::SessionService(SessionStore& sessions, DeviceStore& devices, MissedStore& missed,
                               DeskLink& desks, const Clock& clock, const Limits& limits)
    : sessions_(sessions),
      devices_(devices),
      missed_(missed),
      desks_(desks),
      clock_(clock),
      limits_(limits),
      pairLimiter_(limits.pairRequests, limits.pairWindowMs),
      requestsPerDesk_(limits.requestsPerDesk, limits.requestsPerDeskWindowMs) {}

void SessionService::restore() {
    const qint64 now = clock_.nowMs();
    for (Session session : sessions_.live()) {
        if (session.state != SessionState::Connected || limits_.graceSeconds <= 0) {
            session.state = SessionState::Ended;
            session.endedAt = now;
            session.reason = "server_restart";
            session.endedBy.clear();
            sessions_.update(session);
            continue;
        }
        LiveSession live{session, {}};
        for (auto& side : live.sides) {
            side.connectedReported = true;
            side.awayUntil = now + limits_.graceSeconds * 1000LL;
        }
        liveByDevice_[session.hostDeviceId].insert(session.id);
        liveByDevice_[session.controllerDeviceId].insert(session.id);
        live_.emplace(session.id, std::move(live));
    }
}

Session SessionService::request(const DeviceRecord& controller, const SessionRequest& request) {
    const qint64 now = clock_.nowMs();
    // Every request counts, to desks that exist or not, so desk IDs cannot be probed quickly.
    if (auto verdict = requestsPerDesk_.tryAcquire(controller.id, now); !verdict.allowed) {
        throw std::move(ApiError(429, code::kRateLimited, "Too many connection requests.")
                            .cause("request_limit")
                            .retryAfter(retryAfterSeconds(verdict.retryAfterMs)));
    }
    auto target = devices_.byPublicId(request.targetPublicId);
    if (target && target->id == controller.id) {
        throw invalidField("targetPublicId");
    }
    if (!target || target->blocked || (request.unattended && !target->unattended)) {
        throw ApiError(404, code::kTargetUnavailable, "This desk is not available.");
    }
    if (auto verdict = pairLimiter_.tryAcquire(controller.id + ">" + target->id, now); !verdict.allowed) {
        throw std::move(ApiError(429, code::kRateLimited, "Too many requests to this desk.")
                            .cause("pair_limit")
                            .retryAfter(retryAfterSeconds(verdict.retryAfterMs)));
    }
    const std::vector<std::string> offered =
        intersection(request.requestedCapabilities, target->capabilities);
    if (!contains(offered, kScreenView)) {
        throw ApiError(409, code::kCapabilityUnavailable, "That desk cannot share its screen.");
    }
    // A desk that hides its status is still reached by whoever knows its ID.
    if (target->signedOut || !desks_.isOnline(target->id)) {
        missed_.add(target->id, {now, controller.name, controller.publicId, request.unattended});
        throw std::move(
            ApiError(409, code::kTargetUnavailable,
                     "This desk is offline. Its owner will see that you tried when it is back online.")
                .cause("offline_recorded"));
    }
    Session session;
    session.id = newUuid();
    session.requestId = request.requestId;
    session.controllerDeviceId = controller.id;
    session.hostDeviceId = target->id;
    session.controllerPublicId = controller.publicId;
    session.hostPublicId = target->publicId;
    session.controllerName = controller.name;
    session.hostName = target->name;
    session.capabilities = offered;
    session.requestedCapabilities = request.requestedCapabilities;
    session.offeredCapabilities = offered;
    session.unattended = request.unattended;
    session.createdAt = now;
    session.expiresAt = now + limits_.requestWindowMs;
    sessions_.insert(session);
    live_.emplace(session.id, LiveSession{session, {}});
    liveByDevice_[session.hostDeviceId].insert(session.id);
    liveByDevice_[session.controllerDeviceId].insert(session.id);
    sendToBoth(session, {{"type", "session.requested"}, {"session", session.toJson()}});
    return session;
}

void SessionService::consent(const std::string& deviceId, const std::string& sessionId, bool accept,
                             const std::vector<std::string>& grant) {
    Role role;
    LiveSession& live = liveFor(deviceId, sessionId, role);
    checkConsent(live.session, role, accept, grant);
    if (!accept) {
        finish(sessionId, "host_rejected", "host");
        return;
    }
    live.session.state = SessionState::Accepted;
    live.session.acceptedAt = clock_.nowMs();
    live.session.capabilities = grant;
    save(live);
    sendToBoth(live.session, {{"type", "session.accepted"}, {"session", live.session.toJson()}});
}

void SessionService::end(const std::string& deviceId, const std::string& sessionId,
                         const std::string& reason) {
    checkDeskEndReason(reason);
    auto it = live_.find(sessionId);
    if (it == live_.end()) {
        auto stored = sessions_.byId(sessionId);
        if (!stored) {
            throw ApiError(404, code::kSessionNotFound, "No such session");
        }
        requireParty(*stored, deviceId);
        return;
    }
    const Role role = requireParty(it->second.session, deviceId);
    finish(sessionId, reason, std::string(roleName(role)));
}

void SessionService::changePermissions(const std::string& deviceId, const std::string& sessionId,
                                       const std::vector<std::string>& capabilities) {
    Role role;
    LiveSession& live = liveFor(deviceId, sessionId, role);
    checkPermissionChange(live.session, role, capabilities);
    live.session.capabilities = capabilities;
    live.session.permissionEpoch += 1;
    save(live);
    sendToBoth(live.session, {{"type", "session.permissions"},
                              {"sessionId", sessionId},
                              {"capabilities", capabilities},
                              {"permissionEpoch", live.session.permissionEpoch}});
}

void SessionService::relaySignal(const std::string& deviceId, const std::string& sessionId,
                                 const std::string& kind, const Json& payload) {
    Role role;
    LiveSession& live = liveFor(deviceId, sessionId, role);
    checkSignal(live.session, role, kind);
    const Role partner = partnerOf(role);
    if (live.side(partner).awayUntil) {
        throw ApiError(409, code::kPeerAway, "The other desk is away; signals wait until it is back");
    }
    desks_.send(live.session.deviceOf(partner),
                {{"type", "signal"}, {"sessionId", sessionId}, {"kind", kind}, {"payload", payload}});
}

void SessionService::markConnected(const std::string& deviceId, const std::string& sessionId) {
    Role role;
    LiveSession& live = liveFor(deviceId, sessionId, role);
    checkConnected(live.session);
    live.side(role).connectedReported = true;
    if (live.session.state == SessionState::Accepted) {
        live.session.state = SessionState::Connected;
        live.session.connectedAt = clock_.nowMs();
        save(live);
    }
}

void SessionService::markAuthenticated(const std::string& deviceId, const std::string& sessionId) {
    Role role;
    LiveSession& live = liveFor(deviceId, sessionId, role);
    checkAuthenticated(live.session, role);
    if (!live.session.authenticatedAt) {
        live.session.authenticatedAt = clock_.nowMs();
        save(live);
    }
}

Json SessionService::history(const std::string& deviceId, int limit) {
    Json list = Json::array();
    for (const auto& session : sessions_.historyOf(deviceId, limit)) {
        list.push_back(session.toJson());
    }
    return list;
}

Session SessionService::established(const std::string& deviceId, const std::string& sessionId) {
    Role role;
    const LiveSession& live = liveFor(deviceId, sessionId, role);
    checkConnected(live.session);
    return live.session;
}

void SessionService::deskLeft(const std::string& deviceId, bool mayHold) {
    const qint64 now = clock_.nowMs();
    for (const auto& id : liveIdsOf(deviceId)) {
        LiveSession& live = live_.at(id);
        const Role role = *live.session.roleOf(deviceId);
        SidePresence& side = live.side(role);
        const bool holds =
            mayHold && limits_.graceSeconds > 0 && side.connectedReported && live.session.established();
        if (!holds) {
            finish(id, "peer_disconnected", std::string(roleName(role)));
            continue;
        }
        if (!side.awayUntil) {
            side.awayUntil = now + limits_.graceSeconds * 1000LL;
            Json away = peerMessage(id, role, "away");
            away["graceSeconds"] = limits_.graceSeconds;
            desks_.send(live.session.deviceOf(partnerOf(role)), away);
        }
    }
}

std::vector<Json> SessionService::resume(const std::string& deviceId,
                                         const std::vector<std::string>& claims) {
    std::vector<Json> answers;
    for (const auto& claim : claims) {
        answers.push_back(resumeAnswer(deviceId, claim));
    }
    return answers;
}

void SessionService::endUnclaimed(const std::string& deviceId, const std::vector<std::string>& claims) {
    const std::unordered_set<std::string> claimed(claims.begin(), claims.end());
    for (const auto& id : liveIdsOf(deviceId)) {
        if (!claimed.count(id)) {
            finish(id, "peer_disconnected", std::string(roleName(*live_.at(id).session.roleOf(deviceId))));
        }
    }
}

Json SessionService::resumeAnswer(const std::string& deviceId, const std::string& sessionId) {
    auto it = live_.find(sessionId);
    auto role = it == live_.end() ? std::nullopt : it->second.session.roleOf(deviceId);
    if (role && !it->second.session.established()) {
        finish(sessionId, "peer_disconnected", std::string(roleName(*role)));  // a request cannot be held
    } else if (role) {
        LiveSession& live = it->second;
        const Role partner = partnerOf(*role);
        if (live.side(*role).awayUntil) {
            live.side(*role).awayUntil.reset();
            desks_.send(live.session.deviceOf(partner), peerMessage(sessionId, *role, "back"));
        }
        const auto& partnerAway = live.side(partner).awayUntil;
        Json answer = {{"resumed", true},
                       {"sessionId", sessionId},
                       {"session", live.session.toJson()},
                       {"peerAway", partnerAway.has_value()}};
        if (partnerAway) {
            answer["peerGraceSeconds"] = std::max<qint64>(0, (*partnerAway - clock_.nowMs() + 999) / 1000);
        }
        return answer;
    }
    Json answer = {{"resumed", false}, {"sessionId", sessionId}};
    auto stored = sessions_.byId(sessionId);
    if (stored && stored->roleOf(deviceId) && !stored->reason.empty()) {
        answer["reason"] = stored->reason;
        if (!stored->endedBy.empty()) {
            answer["endedBy"] = stored->endedBy;
        }
    }
    return answer;
}

void SessionService::endEverySessionOf(const std::string& deviceId, const std::string& reason) {
    for (const auto& id : liveIdsOf(deviceId)) {
        finish(id, reason, {});
    }
}

bool SessionService::holdsConnectedSession(const std::string& deviceId) const {
    auto it = liveByDevice_.find(deviceId);
    if (it == liveByDevice_.end()) {
        return false;
    }
    for (const auto& id : it->second) {
        const LiveSession& live = live_.at(id);
        if (live.side(*live.session.roleOf(deviceId)).connectedReported) {
            return true;
        }
    }
    return false;
}

bool SessionService::reportedConnected(const std::string& deviceId, const std::string& sessionId) const {
    auto it = live_.find(sessionId);
    if (it == live_.end()) {
        return false;
    }
    const auto role = it->second.session.roleOf(deviceId);
    return role && it->second.side(*role).connectedReported;
}

void SessionService::runDue() {
    const qint64 now = clock_.nowMs();
    pairLimiter_.forgetIdle(now);
    requestsPerDesk_.forgetIdle(now);
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> due;
    for (const auto& [id, live] : live_) {
        if (live.session.state == SessionState::Requested && live.session.expiresAt <= now) {
            due.push_back({id, {"request_timeout", ""}});
            continue;
        }
        for (Role role : {Role::Host, Role::Controller}) {
            if (live.side(role).awayUntil && *live.side(role).awayUntil <= now) {
                due.push_back({id, {"presence_timeout", std::string(roleName(role))}});
                break;
            }
        }
    }
    for (const auto& [id, end] : due) {
        finish(id, end.first, end.second);
    }
}

LiveSession& SessionService::liveFor(const std::string& deviceId, const std::string& sessionId, Role& role) {
    auto it = live_.find(sessionId);
    if (it != live_.end()) {
        role = requireParty(it->second.session, deviceId);
        return it->second;
    }
    auto stored = sessions_.byId(sessionId);
    if (!stored) {
        throw ApiError(404, code::kSessionNotFound, "No such session");
    }
    requireParty(*stored, deviceId);
    throw ApiError(409, code::kSessionState, "The session has ended");
}

void SessionService::finish(const std::string& sessionId, const std::string& reason,
                            const std::string& endedBy) {
    auto it = live_.find(sessionId);
    if (it == live_.end()) {
        return;
    }
    Session session = std::move(it->second.session);
    live_.erase(it);
    for (const auto* device : {&session.hostDeviceId, &session.controllerDeviceId}) {
        auto index = liveByDevice_.find(*device);
        if (index != liveByDevice_.end()) {
            index->second.erase(sessionId);
            if (index->second.empty()) {
                liveByDevice_.erase(index);
            }
        }
    }
    const bool rejected = reason == "host_rejected";
    session.state = rejected ? SessionState::Rejected : SessionState::Ended;
    session.endedAt = clock_.nowMs();
    session.reason = reason;
    session.endedBy = endedBy;
    sessions_.update(session);
    Json message = {{"type", rejected ? "session.rejected" : "session.ended"},
                    {"sessionId", sessionId},
                    {"reason", reason}};
    if (!endedBy.empty()) {
        message["endedBy"] = endedBy;
    }
    sendToBoth(session, message);
}

void SessionService::save(const LiveSession& live) {
    sessions_.update(live.session);
}

void SessionService::sendToBoth(const Session& session, const Json& message) {
    desks_.send(session.hostDeviceId, message);
    desks_.send(session.controllerDeviceId, message);
}

std::vector<std::string> SessionService::liveIdsOf(const std::string& deviceId) const {
    auto it = liveByDevice_.find(deviceId);
    if (it == liveByDevice_.end()) {
        return {};
    }
    return {it->second.begin(), it->second.end()};
}

}  // namespace corvane::service
