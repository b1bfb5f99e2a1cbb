// The session road over REST and signalling: request, consent, permissions, signals, end, expiry,
// refusals, and a desk trying to act on a session that is not its own.
#include "support/service_fixture.h"

using namespace corvane::service;
using namespace corvane::service::testing;

namespace {

class Sessions : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        host = registerOnline("Host PC");
        controller = registerOnline("Controller PC");
    }

    Reply post(const Desk& desk, const std::string& id, const std::string& action, const Json& body) {
        return rest->call("POST", "/v1/sessions/" + id + "/" + action, body, bearer(desk.token));
    }

    OnlineDesk host;
    OnlineDesk controller;
};

}  // namespace

TEST_F(Sessions, ARequestReachesBothDesksWithTheFullSessionObject) {
    const Reply reply = requestSession(controller.desk, host.desk);
    ASSERT_EQ(reply.status, 201) << reply.body.dump();
    const std::string id = reply.body["sessionId"];

    for (OnlineDesk* desk : {&host, &controller}) {
        Json session = desk->socket->expect("session.requested")["session"];
        EXPECT_EQ(session["id"], id);
        EXPECT_EQ(session["state"], "requested");
        EXPECT_EQ(session["mode"], "attended");
        EXPECT_EQ(session["hostDeviceId"], host.desk.deviceId);
        EXPECT_EQ(session["controllerDeviceId"], controller.desk.deviceId);
        EXPECT_EQ(session["hostPublicId"], host.desk.publicId);
        EXPECT_EQ(session["controllerName"], "Controller PC");
        EXPECT_EQ(session["requestedCapabilities"], Json(kAllCapabilities));
        // What the host can offer, in the order asked for: no sound on this host.
        EXPECT_EQ(session["capabilities"], Json({"screen.view", "input.control", "chat", "files.send",
                                                 "files.receive", "clipboard.read", "clipboard.write"}));
        EXPECT_EQ(session["createdAt"], "2027-01-15T08:00:00.000Z");
        EXPECT_EQ(session["expiresAt"], "2027-01-15T08:01:00.000Z");
        EXPECT_EQ(session["permissionEpoch"], 0);
    }
}

TEST_F(Sessions, ConsentAcceptsWithTheGrantOrRejects) {
    const std::string id = acceptedSession(controller, host, {"screen.view", "chat", "files.receive"});
    Json history = rest->call("GET", "/v1/sessions", std::nullopt, bearer(controller.desk.token)).body;
    EXPECT_EQ(history["sessions"][0]["state"], "accepted");
    EXPECT_EQ(history["sessions"][0]["capabilities"], Json({"screen.view", "chat", "files.receive"}));
    EXPECT_TRUE(history["sessions"][0].contains("acceptedAt"));

    ASSERT_EQ(post(host.desk, id, "end", {{"reason", "host_stopped"}}).status, 200);
    host.socket->expect("session.ended");

    ASSERT_EQ(requestSession(controller.desk, host.desk).status, 201);
    const std::string declined = host.socket->expect("session.requested")["session"]["id"];
    controller.socket->expect("session.ended");
    controller.socket->expect("session.requested");
    ASSERT_EQ(
        post(host.desk, declined, "consent", {{"accept", false}, {"capabilities", Json::array()}}).status,
        200);
    for (OnlineDesk* desk : {&host, &controller}) {
        Json rejected = desk->socket->expect("session.rejected");
        EXPECT_EQ(rejected["sessionId"], declined);
        EXPECT_EQ(rejected["reason"], "host_rejected");
        EXPECT_EQ(rejected["endedBy"], "host");
    }
}

TEST_F(Sessions, EitherDeskEndsTheSessionAndBothHear) {
    const std::string id = acceptedSession(controller, host);
    ASSERT_EQ(post(controller.desk, id, "end", {{"reason", "controller_stopped"}}).status, 200);
    for (OnlineDesk* desk : {&host, &controller}) {
        Json ended = desk->socket->expect("session.ended");
        EXPECT_EQ(ended["sessionId"], id);
        EXPECT_EQ(ended["reason"], "controller_stopped");
        EXPECT_EQ(ended["endedBy"], "controller");
    }
    // A late second report (the desk's retry after a reconnect) changes nothing.
    EXPECT_EQ(post(host.desk, id, "end", {{"reason", "host_stopped"}}).status, 200);
    host.socket->expectQuiet();
    Json last = rest->call("GET", "/v1/sessions", std::nullopt, bearer(host.desk.token)).body["sessions"][0];
    EXPECT_EQ(last["state"], "ended");
    EXPECT_EQ(last["reason"], "controller_stopped");
}

TEST_F(Sessions, PermissionChangesRaiseTheEpochForBothDesks) {
    const std::string id = acceptedSession(controller, host, {"screen.view", "chat"});
    ASSERT_EQ(post(host.desk, id, "permissions", {{"capabilities", {"screen.view", "input.control"}}}).status,
              200);
    for (OnlineDesk* desk : {&host, &controller}) {
        Json change = desk->socket->expect("session.permissions");
        EXPECT_EQ(change["sessionId"], id);
        EXPECT_EQ(change["capabilities"], Json({"screen.view", "input.control"}));
        EXPECT_EQ(change["permissionEpoch"], 1);
    }
    ASSERT_EQ(post(host.desk, id, "permissions", {{"capabilities", {"screen.view"}}}).status, 200);
    EXPECT_EQ(controller.socket->expect("session.permissions")["permissionEpoch"], 2);

    const Reply beyondOffer =
        post(host.desk, id, "permissions", {{"capabilities", {"screen.view", "audio.listen"}}});
    EXPECT_EQ(beyondOffer.code(), "INVALID_REQUEST") << "this host never offered sound";
    EXPECT_EQ(post(controller.desk, id, "permissions", {{"capabilities", {"screen.view"}}}).code(),
              "HOST_REQUIRED");
}

TEST_F(Sessions, SignalsTravelOnlyBetweenTheTwoDesksInTheirRoles) {
    const std::string id = acceptedSession(controller, host);
    Json offer = {{"type", "signal"},
                  {"sessionId", id},
                  {"kind", "offer"},
                  {"payload", {{"sdp", "v=0..."}, {"type", "offer"}}}};
    controller.socket->send(offer);
    EXPECT_EQ(host.socket->expect("signal"), offer);

    Json candidate = {{"type", "signal"},
                      {"sessionId", id},
                      {"kind", "candidate"},
                      {"payload",
                       {{"candidate", "candidate:1 1 udp 1 127.0.0.2 5000 typ host"},
                        {"sdpMid", "0"},
                        {"sdpMLineIndex", 0}}}};
    host.socket->send(candidate);
    EXPECT_EQ(controller.socket->expect("signal"), candidate);

    host.socket->send(
        {{"type", "signal"}, {"sessionId", id}, {"kind", "offer"}, {"payload", Json::object()}});
    Json wrongRole = host.socket->expect("error");
    EXPECT_EQ(wrongRole["error"]["code"], "SIGNAL_ROLE");
    EXPECT_EQ(wrongRole["sessionId"], id);
    controller.socket->send(
        {{"type", "signal"}, {"sessionId", id}, {"kind", "offer"}, {"payload", "not an object"}});
    EXPECT_EQ(controller.socket->expect("error")["error"]["code"], "INVALID_REQUEST");
    host.socket->expectQuiet();
}

TEST_F(Sessions, ADeeplyNestedSignalIsRefusedNotRelayed) {
    const std::string id = acceptedSession(controller, host);
    // About 120 KB: inside the frame limit, but a relay would recurse 60,000 levels deep.
    const QString nested = QString(60'000, QLatin1Char('[')) + QString(60'000, QLatin1Char(']'));
    controller.socket->sendText(
        QStringLiteral(
            R"({"type":"signal","sessionId":"%1","kind":"offer","payload":{"sdp":%2,"type":"offer"}})")
            .arg(QString::fromStdString(id), nested));
    EXPECT_EQ(controller.socket->expect("error")["error"]["code"], "INVALID_REQUEST");
    host.socket->expectQuiet();
    EXPECT_EQ(post(controller.desk, id, "end", {{"reason", "controller_stopped"}}).status, 200);
}

TEST_F(Sessions, SignalsBeforeAcceptanceAreRefused) {
    ASSERT_EQ(requestSession(controller.desk, host.desk).status, 201);
    const std::string id = controller.socket->expect("session.requested")["session"]["id"];
    controller.socket->send(
        {{"type", "signal"}, {"sessionId", id}, {"kind", "offer"}, {"payload", Json::object()}});
    EXPECT_EQ(controller.socket->expect("error")["error"]["code"], "SESSION_STATE");
}

TEST_F(Sessions, AStrangerCannotActOnAnotherDesksSession) {
    OnlineDesk stranger = registerOnline("Stranger");
    ASSERT_EQ(requestSession(controller.desk, host.desk).status, 201);
    const std::string pending = host.socket->expect("session.requested")["session"]["id"];
    controller.socket->expect("session.requested");
    OnlineDesk otherHost = registerOnline("Other host");
    const std::string accepted = acceptedSession(controller, otherHost);
    ASSERT_EQ(requestSession(controller.desk, otherHost.desk).status, 201);
    const std::string ended = otherHost.socket->expect("session.requested")["session"]["id"];
    controller.socket->expect("session.requested");
    ASSERT_EQ(post(controller.desk, ended, "end", {{"reason", "request_cancelled"}}).status, 200);
    otherHost.socket->expect("session.ended");
    controller.socket->expect("session.ended");

    for (const std::string& id : {pending, accepted, ended}) {
        EXPECT_EQ(
            post(stranger.desk, id, "consent", {{"accept", true}, {"capabilities", {"screen.view"}}}).code(),
            "SESSION_NOT_FOUND");
        EXPECT_EQ(post(stranger.desk, id, "end", {{"reason", "controller_stopped"}}).code(),
                  "SESSION_NOT_FOUND");
        EXPECT_EQ(post(stranger.desk, id, "permissions", {{"capabilities", {"screen.view"}}}).code(),
                  "SESSION_NOT_FOUND");
        EXPECT_EQ(
            rest->call("GET", "/v1/ice-servers?sessionId=" + id, std::nullopt, bearer(stranger.desk.token))
                .code(),
            "SESSION_NOT_FOUND");
        for (const Json& frame :
             {Json{{"type", "signal"}, {"sessionId", id}, {"kind", "candidate"}, {"payload", Json::object()}},
              Json{{"type", "session.connected"}, {"sessionId", id}},
              Json{{"type", "session.authenticated"}, {"sessionId", id}}}) {
            stranger.socket->send(frame);
            Json error = stranger.socket->expect("error");
            EXPECT_EQ(error["error"]["code"], "SESSION_NOT_FOUND") << frame.dump();
            EXPECT_EQ(error["sessionId"], id);
        }
    }
    EXPECT_EQ(rest->call("GET", "/v1/sessions", std::nullopt, bearer(stranger.desk.token)).body["sessions"],
              Json::array());

    // Nothing reached the desks, and both sessions still stand.
    for (OnlineDesk* desk : {&host, &controller, &otherHost}) {
        desk->socket->expectQuiet();
    }
    EXPECT_EQ(
        post(host.desk, pending, "consent", {{"accept", true}, {"capabilities", {"screen.view"}}}).status,
        200);
    EXPECT_EQ(post(controller.desk, accepted, "end", {{"reason", "controller_stopped"}}).status, 200);
}

TEST_F(Sessions, OnlyTheHostAnswersARequest) {
    ASSERT_EQ(requestSession(controller.desk, host.desk).status, 201);
    const std::string id = host.socket->expect("session.requested")["session"]["id"];
    const Reply self =
        post(controller.desk, id, "consent", {{"accept", true}, {"capabilities", {"screen.view"}}});
    EXPECT_EQ(self.status, 403);
    EXPECT_EQ(self.code(), "HOST_REQUIRED");
    const Reply tooMuch =
        post(host.desk, id, "consent", {{"accept", true}, {"capabilities", {"screen.view", "audio.listen"}}});
    EXPECT_EQ(tooMuch.code(), "INVALID_REQUEST");
}

TEST_F(Sessions, EndReasonsAreCheckedAndServiceVerdictsCannotBeClaimed) {
    const std::string id = acceptedSession(controller, host);
    EXPECT_EQ(post(host.desk, id, "end", {{"reason", "server_shutdown"}}).code(), "INVALID_REQUEST");
    EXPECT_EQ(post(host.desk, id, "end", {{"reason", "Going to lunch"}}).code(), "INVALID_REQUEST");
    EXPECT_EQ(post(host.desk, id, "end", Json::object()).code(), "INVALID_REQUEST");
    EXPECT_EQ(post(host.desk, "no-such-session", "end", {{"reason", "host_stopped"}}).code(),
              "SESSION_NOT_FOUND");
    host.socket->expectQuiet();
}

TEST_F(Sessions, ConsentOnAnEndedRequestIsAStateError) {
    ASSERT_EQ(requestSession(controller.desk, host.desk).status, 201);
    const std::string id = host.socket->expect("session.requested")["session"]["id"];
    ASSERT_EQ(post(controller.desk, id, "end", {{"reason", "request_cancelled"}}).status, 200);
    host.socket->expect("session.ended");
    const Reply late = post(host.desk, id, "consent", {{"accept", true}, {"capabilities", {"screen.view"}}});
    EXPECT_EQ(late.status, 409);
    EXPECT_EQ(late.code(), "SESSION_STATE");
}

TEST_F(Sessions, AnUnansweredRequestExpiresAfterItsWindow) {
    ASSERT_EQ(requestSession(controller.desk, host.desk).status, 201);
    const std::string id = host.socket->expect("session.requested")["session"]["id"];
    controller.socket->expect("session.requested");
    advance(59'999);
    host.socket->expectQuiet();
    advance(1);
    for (OnlineDesk* desk : {&host, &controller}) {
        Json ended = desk->socket->expect("session.ended");
        EXPECT_EQ(ended["sessionId"], id);
        EXPECT_EQ(ended["reason"], "request_timeout");
        EXPECT_FALSE(ended.contains("endedBy"));
    }
}

TEST_F(Sessions, ConnectedIsRecordedOnce) {
    const std::string id = connectedSession(controller, host);
    Json session =
        rest->call("GET", "/v1/sessions", std::nullopt, bearer(host.desk.token)).body["sessions"][0];
    EXPECT_EQ(session["state"], "connected");
    EXPECT_EQ(session["connectedAt"], "2027-01-15T08:00:00.000Z");
}

TEST_F(Sessions, RequestsToUnreachableDesksAreRefusedWithTheirReason) {
    const Desk offline = registerDesk("Sleeping PC");
    const Reply toOffline = requestSession(controller.desk, offline);
    EXPECT_EQ(toOffline.status, 409);
    EXPECT_EQ(toOffline.code(), "TARGET_UNAVAILABLE");
    EXPECT_EQ(toOffline.body["error"]["cause"], "offline_recorded");

    Desk nobody = offline;
    nobody.publicId = offline.publicId == "111111111" ? "222222222" : "111111111";
    EXPECT_EQ(requestSession(controller.desk, nobody).code(), "TARGET_UNAVAILABLE");
    EXPECT_EQ(requestSession(controller.desk, controller.desk).code(), "INVALID_REQUEST");

    const Desk viewOnly = registerDesk("No screen", {"chat"});
    OnlineDesk noScreen = goOnline(viewOnly);
    EXPECT_EQ(requestSession(controller.desk, viewOnly).code(), "CAPABILITY_UNAVAILABLE");

    const Reply unattended = requestSession(controller.desk, host.desk, {{"mode", "unattended"}});
    EXPECT_EQ(unattended.code(), "TARGET_UNAVAILABLE") << "this host does not offer unattended access";
}

TEST_F(Sessions, UnattendedRequestsReachDesksThatOfferThem) {
    const Desk desk = registerDesk("Server", kDeskCapabilities, {{"unattended", true}});
    OnlineDesk server = goOnline(desk);
    ASSERT_EQ(requestSession(controller.desk, desk, {{"mode", "unattended"}}).status, 201);
    EXPECT_EQ(server.socket->expect("session.requested")["session"]["mode"], "unattended");
}

TEST_F(Sessions, RepeatedRequestsToOneDeskAreLimitedWithRetryAfter) {
    for (int i = 0; i < config.limits.pairRequests; ++i) {
        ASSERT_EQ(requestSession(controller.desk, host.desk).status, 201) << i;
    }
    const Reply limited = requestSession(controller.desk, host.desk);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.code(), "RATE_LIMITED");
    EXPECT_EQ(limited.body["error"]["cause"], "pair_limit");
    EXPECT_EQ(limited.retryAfter, "60");
    OnlineDesk other = registerOnline("Other host");
    EXPECT_EQ(requestSession(controller.desk, other.desk).status, 201) << "another desk is counted apart";
}

TEST_F(Sessions, RequestsRefuseBadFields) {
    const struct {
        std::string member;
        Json value;
    } cases[] = {
        {"targetPublicId", "12345678"},
        {"targetPublicId", 123456789},
        {"requestId", "not-a-uuid"},
        {"requestedCapabilities", Json::array({"screen.view", "x"})},
        {"mode", "sneaky"},
    };
    for (const auto& c : cases) {
        const Reply reply = requestSession(controller.desk, host.desk, {{c.member, c.value}});
        EXPECT_EQ(reply.code(), "INVALID_REQUEST") << c.member << " = " << c.value.dump();
    }
    host.socket->expectQuiet();
}

class SessionsWithRelay : public Sessions {
protected:
    void configure(ServiceConfig& c) override {
        c.ice.stunUrls = {"stun:127.0.0.1:3478"};
        c.ice.turnUrls = {"turn:127.0.0.1:3478", "turn:127.0.0.1:3478?transport=tcp"};
        c.ice.turnSecret = "s3cret";
    }
};

TEST_F(SessionsWithRelay, IceServersCarryShortLivedTurnCredentials) {
    EXPECT_EQ(host.authenticated["relayAvailable"], true);
    const std::string id = acceptedSession(controller, host);
    const Reply reply =
        rest->call("GET", "/v1/ice-servers?sessionId=" + id, std::nullopt, bearer(controller.desk.token));
    ASSERT_EQ(reply.status, 200) << reply.body.dump();
    Json servers = reply.body["iceServers"];
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0], Json({{"urls", {"stun:127.0.0.1:3478"}}}));
    EXPECT_EQ(servers[1]["urls"], Json({"turn:127.0.0.1:3478", "turn:127.0.0.1:3478?transport=tcp"}));
    EXPECT_EQ(servers[1]["username"], "1800003600:" + controller.desk.deviceId);
    EXPECT_FALSE(servers[1]["credential"].get<std::string>().empty());

    EXPECT_EQ(rest->call("GET", "/v1/ice-servers", std::nullopt, bearer(controller.desk.token)).code(),
              "INVALID_REQUEST");
}

TEST_F(Sessions, IceServersNeedAnAcceptedSessionAndMayBeEmpty) {
    EXPECT_EQ(host.authenticated["relayAvailable"], false);
    ASSERT_EQ(requestSession(controller.desk, host.desk).status, 201);
    const std::string id = host.socket->expect("session.requested")["session"]["id"];
    EXPECT_EQ(
        rest->call("GET", "/v1/ice-servers?sessionId=" + id, std::nullopt, bearer(host.desk.token)).code(),
        "SESSION_STATE");
    ASSERT_EQ(post(host.desk, id, "consent", {{"accept", true}, {"capabilities", {"screen.view"}}}).status,
              200);
    const Reply reply =
        rest->call("GET", "/v1/ice-servers?sessionId=" + id, std::nullopt, bearer(host.desk.token));
    EXPECT_EQ(reply.body, Json({{"iceServers", Json::array()}}));
}

TEST_F(Sessions, OnlyTheHostOfAnUnattendedSessionReportsItsSignIn) {
    OnlineDesk server = goOnline(registerDesk("Server", kDeskCapabilities, {{"unattended", true}}));
    ASSERT_EQ(requestSession(controller.desk, server.desk, {{"mode", "unattended"}}).status, 201);
    const std::string id = server.socket->expect("session.requested")["session"]["id"];
    controller.socket->expect("session.requested");
    const Json report = {{"type", "session.authenticated"}, {"sessionId", id}};
    server.socket->send(report);
    EXPECT_EQ(server.socket->expect("error")["error"]["code"], "SESSION_STATE") << "not accepted yet";
    ASSERT_EQ(post(server.desk, id, "consent", {{"accept", true}, {"capabilities", {"screen.view"}}}).status,
              200);
    server.socket->expect("session.accepted");
    controller.socket->expect("session.accepted");

    controller.socket->send(report);
    EXPECT_EQ(controller.socket->expect("error")["error"]["code"], "HOST_REQUIRED");
    server.socket->send(report);
    server.socket->expectQuiet();
    Json session =
        rest->call("GET", "/v1/sessions", std::nullopt, bearer(server.desk.token)).body["sessions"][0];
    EXPECT_EQ(session["authenticatedAt"], "2027-01-15T08:00:00.000Z");

    const std::string attended = acceptedSession(controller, host);
    host.socket->send({{"type", "session.authenticated"}, {"sessionId", attended}});
    EXPECT_EQ(host.socket->expect("error")["error"]["code"], "INVALID_REQUEST");
}
