// A desk's signalling goes away during a session: the partner hears "away", the session waits the
// grace, and the desk claims it back in authenticate or the session ends.
#include <QTemporaryDir>

#include "support/service_fixture.h"

using namespace corvane::service;
using namespace corvane::service::testing;

namespace {

class Presence : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        host = registerOnline("Host PC");
        controller = registerOnline("Controller PC");
    }

    // The host's signalling drops, the way a network failure would end it.
    void dropHost() {
        ASSERT_TRUE(service->dropDesk(host.desk.deviceId));
        ASSERT_TRUE(host.socket->waitClosed());
    }

    OnlineDesk host;
    OnlineDesk controller;
};

}  // namespace

TEST_F(Presence, AHeldSessionIsClaimedBackWithinTheGrace) {
    const std::string id = connectedSession(controller, host);
    dropHost();
    Json away = controller.socket->expect("session.peer");
    EXPECT_EQ(away, Json({{"type", "session.peer"},
                          {"sessionId", id},
                          {"role", "host"},
                          {"state", "away"},
                          {"graceSeconds", 10}}));

    controller.socket->send(
        {{"type", "signal"}, {"sessionId", id}, {"kind", "candidate"}, {"payload", Json::object()}});
    Json waiting = controller.socket->expect("error");
    EXPECT_EQ(waiting["error"]["code"], "PEER_AWAY");
    EXPECT_EQ(waiting["sessionId"], id);

    advance(9'000);
    host = goOnline(host.desk, {{"resume", id}});
    Json resume = host.authenticated["resume"];
    EXPECT_EQ(resume["resumed"], true);
    EXPECT_EQ(resume["sessionId"], id);
    EXPECT_EQ(resume["session"]["id"], id);
    EXPECT_EQ(resume["session"]["state"], "connected");
    EXPECT_EQ(resume["peerAway"], false);
    EXPECT_EQ(host.authenticated["resumeMore"], Json::array());
    EXPECT_EQ(controller.socket->expect("session.peer")["state"], "back");

    advance(10'000);  // the grace that ran no longer ends anything
    host.socket->expectQuiet();
    controller.socket->expectQuiet();
}

TEST_F(Presence, TheSessionEndsWhenTheGraceRunsOut) {
    const std::string id = connectedSession(controller, host);
    dropHost();
    controller.socket->expect("session.peer");
    advance(9'999);
    controller.socket->expectQuiet();
    advance(1);
    Json ended = controller.socket->expect("session.ended");
    EXPECT_EQ(ended["reason"], "presence_timeout");
    EXPECT_EQ(ended["endedBy"], "host");

    host = goOnline(host.desk, {{"resume", id}});
    EXPECT_EQ(
        host.authenticated["resume"],
        Json({{"resumed", false}, {"sessionId", id}, {"reason", "presence_timeout"}, {"endedBy", "host"}}));
}

TEST_F(Presence, SessionsThatCannotBeHeldEndAtOnce) {
    // Requested, then accepted but not yet connected by the host: neither can be held.
    ASSERT_EQ(requestSession(controller.desk, host.desk).status, 201);
    controller.socket->expect("session.requested");
    dropHost();
    Json pending = controller.socket->expect("session.ended");
    EXPECT_EQ(pending["reason"], "peer_disconnected");
    EXPECT_EQ(pending["endedBy"], "host");
}

TEST_F(Presence, ADeskThatDidNotReportConnectedLosesTheSession) {
    const std::string id = acceptedSession(controller, host);
    controller.socket->send({{"type", "session.connected"}, {"sessionId", id}});
    controller.socket->expectQuiet();
    dropHost();
    Json ended = controller.socket->expect("session.ended");
    EXPECT_EQ(ended["reason"], "peer_disconnected");
    EXPECT_EQ(ended["endedBy"], "host");
}

TEST_F(Presence, ADeskWithoutResumeSupportIsNotWaitedFor) {
    OnlineDesk oldHost = goOnline(registerDesk("Old host"), {{"features", Json::array()}});
    const std::string id = connectedSession(controller, oldHost);
    ASSERT_TRUE(service->dropDesk(oldHost.desk.deviceId));
    Json ended = controller.socket->expect("session.ended");
    EXPECT_EQ(ended["sessionId"], id);
    EXPECT_EQ(ended["reason"], "peer_disconnected");
}

TEST_F(Presence, ReconnectingWithoutAClaimEndsTheSession) {
    const std::string id = connectedSession(controller, host);
    dropHost();
    controller.socket->expect("session.peer");
    host = goOnline(host.desk);
    Json ended = controller.socket->expect("session.ended");
    EXPECT_EQ(ended["sessionId"], id);
    EXPECT_EQ(ended["reason"], "peer_disconnected");
    host.socket->expect("session.ended");
}

TEST_F(Presence, ClaimsOfOtherDesksSessionsAreAnsweredWithoutDetails) {
    const std::string id = connectedSession(controller, host);
    OnlineDesk stranger = goOnline(registerDesk("Stranger"), {{"resume", id}});
    EXPECT_EQ(stranger.authenticated["resume"], Json({{"resumed", false}, {"sessionId", id}}));
    host.socket->expectQuiet();
    controller.socket->expectQuiet();
}

TEST_F(Presence, SeveralHeldSessionsAreClaimedTogether) {
    OnlineDesk secondHost = registerOnline("Second host");
    const std::string first = connectedSession(controller, host);
    const std::string second = connectedSession(controller, secondHost);
    ASSERT_TRUE(service->dropDesk(controller.desk.deviceId));
    host.socket->expect("session.peer");
    secondHost.socket->expect("session.peer");

    controller = goOnline(controller.desk, {{"resume", first}, {"resumeMore", {second}}});
    EXPECT_EQ(controller.authenticated["resume"]["sessionId"], first);
    EXPECT_EQ(controller.authenticated["resume"]["resumed"], true);
    ASSERT_EQ(controller.authenticated["resumeMore"].size(), 1u);
    EXPECT_EQ(controller.authenticated["resumeMore"][0]["sessionId"], second);
    EXPECT_EQ(controller.authenticated["resumeMore"][0]["resumed"], true);
    EXPECT_EQ(host.socket->expect("session.peer")["state"], "back");
    EXPECT_EQ(secondHost.socket->expect("session.peer")["state"], "back");
}

TEST_F(Presence, ARestartHoldsSessionsForBothDesks) {
    const std::string id = connectedSession(controller, host);
    service->restart();
    ASSERT_TRUE(host.socket->waitClosed());
    ASSERT_TRUE(controller.socket->waitClosed());
    advance(config.limits.restartWindowMs);

    host = goOnline(host.desk, {{"resume", id}});
    Json resume = host.authenticated["resume"];
    EXPECT_EQ(resume["resumed"], true);
    EXPECT_EQ(resume["peerAway"], true);
    EXPECT_EQ(resume["peerGraceSeconds"], 8) << "the controller has 8 of its 10 s left";

    controller = goOnline(controller.desk, {{"resume", id}});
    EXPECT_EQ(controller.authenticated["resume"]["peerAway"], false);
    EXPECT_EQ(host.socket->expect("session.peer")["state"], "back");
}

TEST_F(Presence, PermissionsChangedWhileAwayReachTheDeskInItsResumeAnswer) {
    const std::string id = connectedSession(controller, host);
    ASSERT_TRUE(service->dropDesk(controller.desk.deviceId));
    host.socket->expect("session.peer");
    ASSERT_EQ(rest->call("POST", "/v1/sessions/" + id + "/permissions",
                         Json{{"capabilities", {"screen.view"}}}, bearer(host.desk.token))
                  .status,
              200);
    host.socket->expect("session.permissions");
    controller = goOnline(controller.desk, {{"resume", id}});
    Json session = controller.authenticated["resume"]["session"];
    EXPECT_EQ(session["permissionEpoch"], 1);
    EXPECT_EQ(session["capabilities"], Json({"screen.view"}));
}

class SilentLiveDesks : public Presence {
protected:
    void configure(ServiceConfig& c) override { c.limits.liveSilenceMs = 5'000; }
};

TEST_F(SilentLiveDesks, ADeskInAConnectedSessionThatFallsSilentGoesAway) {
    const std::string id = connectedSession(controller, host);
    advance(4'000);
    controller.socket->expectQuiet();  // the controller keeps heartbeating
    advance(1'000);
    Json away = controller.socket->expect("session.peer");
    EXPECT_EQ(away["role"], "host");
    EXPECT_EQ(away["state"], "away");
    EXPECT_TRUE(host.socket->waitClosed());
}

class PersistentService : public Presence {
protected:
    void configure(ServiceConfig& c) override {
        ASSERT_TRUE(folder.isValid());
        c.databasePath = folder.filePath(QStringLiteral("service.sqlite"));
    }
    QTemporaryDir folder;
};

TEST_F(PersistentService, AServiceRestartedOnItsDatabaseTakesLiveSessionsBack) {
    const std::string connected = connectedSession(controller, host);
    OnlineDesk other = registerOnline("Other host");
    ASSERT_EQ(requestSession(controller.desk, other.desk).status, 201);
    const std::string pending = other.socket->expect("session.requested")["session"]["id"];

    restartService();
    ASSERT_TRUE(host.socket->waitClosed());
    ASSERT_TRUE(controller.socket->waitClosed());

    host = goOnline(host.desk, {{"resume", connected}});
    EXPECT_EQ(host.authenticated["resume"]["resumed"], true);
    EXPECT_EQ(host.authenticated["resume"]["peerAway"], true);
    controller = goOnline(controller.desk, {{"resume", connected}, {"resumeMore", {pending}}});
    EXPECT_EQ(controller.authenticated["resume"]["resumed"], true);
    EXPECT_EQ(controller.authenticated["resumeMore"][0],
              Json({{"resumed", false}, {"sessionId", pending}, {"reason", "server_restart"}}));
    EXPECT_EQ(host.socket->expect("session.peer")["state"], "back");
}
