#include "rest/session_routes.h"

#include "domain/session_rules.h"
#include "protocol/body_reader.h"
#include "protocol/text_rules.h"
#include "util/turn_credentials.h"

namespace corvane::service {

namespace {

SessionRequest readSessionRequest(const Json& body) {
    const BodyReader fields(body);
    SessionRequest request;
    request.targetPublicId = fields.text("targetPublicId", 32);
    if (!isDeskId(request.targetPublicId)) {
        throw invalidField("targetPublicId");
    }
    request.requestId = fields.text("requestId", 64);
    if (!isUuid(request.requestId)) {
        throw invalidField("requestId");
    }
    request.requestedCapabilities = fields.capabilityList("requestedCapabilities");
    const std::string mode = fields.optionalText("mode", 16).value_or("attended");
    if (mode != "attended" && mode != "unattended") {
        throw invalidField("mode");
    }
    request.unattended = mode == "unattended";
    return request;
}

Json iceServers(const IceConfig& ice, const std::string& deviceId, qint64 nowMs) {
    Json servers = Json::array();
    if (!ice.stunUrls.empty()) {
        servers.push_back({{"urls", ice.stunUrls}});
    }
    if (ice.relayAvailable()) {
        const TurnCredential credential =
            turnCredential(ice.turnSecret, deviceId, nowMs / 1000 + ice.turnCredentialSeconds);
        servers.push_back(
            {{"urls", ice.turnUrls}, {"username", credential.username}, {"credential", credential.password}});
    }
    return servers;
}

}  // namespace

void addSessionRoutes(Router& router, SessionService& sessions, DeviceAuth& deviceAuth,
                      const ServiceConfig& config, const Clock& clock) {
    router.add("POST", "/v1/sessions", [&](const RestRequest& request, const PathParams&) {
        const DeviceRecord controller = deviceAuth.requireDesk(request.authorization);
        const Session session = sessions.request(controller, readSessionRequest(request.body()));
        return RestReply::created({{"sessionId", session.id}, {"session", session.toJson()}});
    });
    router.add("GET", "/v1/sessions", [&](const RestRequest& request, const PathParams&) {
        const DeviceRecord device = deviceAuth.requireDesk(request.authorization);
        return RestReply::ok({{"sessions", sessions.history(device.id, config.limits.historyEntries)}});
    });
    router.add("POST", "/v1/sessions/{}/consent", [&](const RestRequest& request, const PathParams& path) {
        const DeviceRecord device = deviceAuth.requireDesk(request.authorization);
        const BodyReader fields(request.body());
        sessions.consent(device.id, path[0], fields.boolean("accept"), fields.capabilityList("capabilities"));
        return RestReply::ok(Json::object());
    });
    router.add("POST", "/v1/sessions/{}/end", [&](const RestRequest& request, const PathParams& path) {
        const DeviceRecord device = deviceAuth.requireDesk(request.authorization);
        sessions.end(device.id, path[0], BodyReader(request.body()).text("reason", 64));
        return RestReply::ok(Json::object());
    });
    router.add("POST", "/v1/sessions/{}/permissions",
               [&](const RestRequest& request, const PathParams& path) {
                   const DeviceRecord device = deviceAuth.requireDesk(request.authorization);
                   sessions.changePermissions(device.id, path[0],
                                              BodyReader(request.body()).capabilityList("capabilities"));
                   return RestReply::ok(Json::object());
               });
    router.add("GET", "/v1/ice-servers", [&](const RestRequest& request, const PathParams&) {
        const DeviceRecord device = deviceAuth.requireDesk(request.authorization);
        const std::string sessionId = request.queryValue(QStringLiteral("sessionId"));
        if (sessionId.empty() || sessionId.size() > kSessionIdUnits) {
            throw invalidField("sessionId");
        }
        sessions.established(device.id, sessionId);
        return RestReply::ok({{"iceServers", iceServers(config.ice, device.id, clock.nowMs())}});
    });
}

}  // namespace corvane::service
