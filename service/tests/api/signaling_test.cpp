// The signalling socket: authenticate, heartbeats, errors, and every close code a desk tells apart.
#include <QElapsedTimer>

#include "support/qt_app.h"
#include "support/raw_websocket.h"
#include "support/service_fixture.h"

using namespace corvane::service;
using namespace corvane::service::testing;

namespace {

class Signaling : public ServiceFixture {};

void expectClosed(DeskSocket& socket, int code, const std::string& reason) {
    auto closed = socket.waitClosed();
    ASSERT_TRUE(closed) << "the service did not close the socket";
    EXPECT_EQ(closed->code, code);
    EXPECT_EQ(closed->reason, reason);
}

}  // namespace

TEST_F(Signaling, AuthenticatedTellsTheDeskWhatTheServiceOffers) {
    const Desk desk = registerDesk("Office PC");
    OnlineDesk online = goOnline(desk);
    Json& message = online.authenticated;
    EXPECT_EQ(message["deviceId"], desk.deviceId);
    EXPECT_EQ(message["publicId"], desk.publicId);
    EXPECT_EQ(message["features"], Json({"session.resume", "session.multi", "missed", "wol.send"}));
    EXPECT_EQ(message["signalGraceSeconds"], 10);
    EXPECT_EQ(message["relayAvailable"], false);
    EXPECT_EQ(message["missed"], Json::array());
    EXPECT_FALSE(message.contains("announcement"));
    EXPECT_FALSE(message.contains("resume"));
    online.socket->send({{"type", "heartbeat"}});
    EXPECT_EQ(online.socket->expect("heartbeat"), Json({{"type", "heartbeat"}}));
}

TEST_F(Signaling, AuthenticatedCarriesTheAnnouncement) {
    service->setAnnouncement({{"id", "a-1"}, {"text", "New version out"}});
    OnlineDesk online = registerOnline("Office PC");
    EXPECT_EQ(online.authenticated["announcement"],
              Json({{"id", "a-1"}, {"text", "New version out"}, {"level", "info"}}));
}

TEST_F(Signaling, RequestsWhileOfflineAreListedAtTheNextAuthenticateUntilCleared) {
    const Desk sleeper = registerDesk("Sleeping PC");
    OnlineDesk caller = registerOnline("Caller");
    ASSERT_EQ(requestSession(caller.desk, sleeper).code(), "TARGET_UNAVAILABLE");
    ASSERT_EQ(requestSession(caller.desk, sleeper, {{"mode", "attended"}}).code(), "TARGET_UNAVAILABLE");

    OnlineDesk awake = goOnline(sleeper);
    Json missed = awake.authenticated["missed"];
    ASSERT_EQ(missed.size(), 2u);
    EXPECT_EQ(missed[0], Json({{"at", "2027-01-15T08:00:00.000Z"},
                               {"controllerName", "Caller"},
                               {"controllerPublicId", caller.desk.publicId},
                               {"mode", "attended"}}));

    EXPECT_EQ(rest->call("DELETE", "/v1/devices/me/missed", std::nullopt, bearer(sleeper.token)).status, 200);
    awake.socket.reset();
    EXPECT_EQ(goOnline(sleeper).authenticated["missed"], Json::array());
}

// Hiding only takes the desk's status out of others' lists: whoever knows its ID still reaches it,
// as the setting promises its user.
TEST_F(Signaling, RequestsByIdStillReachAHiddenDesk) {
    OnlineDesk hidden = registerOnline("Hidden PC");
    OnlineDesk caller = registerOnline("Caller");
    rest->call("PUT", "/v1/devices/me/presence", Json{{"visible", false}}, bearer(hidden.desk.token));
    EXPECT_EQ(requestSession(caller.desk, hidden.desk).status, 201);
    EXPECT_EQ(hidden.socket->expect("session.requested")["session"]["controllerName"], "Caller");
}

TEST_F(Signaling, AnUnknownTokenIsRefusedSoTheDeskRegistersAnew) {
    for (const std::string& token : {std::string("nonsense"), std::string("someone.else"), std::string()}) {
        DeskSocket socket(service->port());
        socket.authenticate(token);
        Json error = socket.expect("error");
        EXPECT_EQ(error["error"]["code"], "DEVICE_UNKNOWN");
        expectClosed(socket, 1008, "DEVICE_UNKNOWN");
    }
}

TEST_F(Signaling, TheFirstFrameMustAuthenticate) {
    DeskSocket heartbeatFirst(service->port());
    heartbeatFirst.send({{"type", "heartbeat"}});
    expectClosed(heartbeatFirst, 1008, "Authenticate first");

    DeskSocket garbageFirst(service->port());
    garbageFirst.sendText(QStringLiteral("{{{"));
    expectClosed(garbageFirst, 1008, "Authenticate first");

    const Desk desk = registerDesk("Office PC");
    DeskSocket badMembers(service->port());
    badMembers.authenticate(desk.token, {{"resume", 42}});
    EXPECT_EQ(badMembers.expect("error")["error"]["code"], "INVALID_REQUEST");
    expectClosed(badMembers, 1008, "Invalid authenticate");
}

TEST_F(Signaling, ASocketThatNeverAuthenticatesIsClosed) {
    DeskSocket idle(service->port());
    ASSERT_TRUE(idle.open());
    advance(9'999);
    EXPECT_FALSE(idle.waitClosed(50));
    advance(1);
    expectClosed(idle, 1008, "Authentication timed out");
}

TEST_F(Signaling, BadFramesAreAnsweredWithErrorsAndTheSocketStays) {
    OnlineDesk desk = registerOnline("Office PC");
    const struct {
        QString frame;
        std::string code;
    } cases[] = {
        {QStringLiteral("not json"), "INVALID_REQUEST"},
        {QStringLiteral("[1,2]"), "INVALID_REQUEST"},
        {QStringLiteral("{\"type\":7}"), "INVALID_REQUEST"},
        {QStringLiteral("{\"type\":\"teleport\"}"), "INVALID_REQUEST"},
        {QStringLiteral("{\"type\":\"authenticate\",\"token\":\"x\"}"), "INVALID_REQUEST"},
        {QStringLiteral("{\"type\":\"signal\"}"), "INVALID_REQUEST"},
        {QStringLiteral("{\"type\":\"session.connected\",\"sessionId\":\"nope\"}"), "SESSION_NOT_FOUND"},
        {QStringLiteral("{\"type\":\"session.authenticated\",\"sessionId\":[]}"), "INVALID_REQUEST"},
        {QStringLiteral("{\"type\":\"teleport\",\"x\":") + QString(50'000, QLatin1Char('[')) +
             QString(50'000, QLatin1Char(']')) + QLatin1Char('}'),
         "INVALID_REQUEST"},
    };
    for (const auto& c : cases) {
        desk.socket->sendText(c.frame);
        EXPECT_EQ(desk.socket->expect("error")["error"]["code"], c.code) << c.frame.toStdString();
    }
    desk.socket->expectQuiet();
}

TEST_F(Signaling, ASecondSocketForTheSameDeskClosesTheFirstWith4409) {
    const Desk desk = registerDesk("Office PC");
    OnlineDesk first = goOnline(desk);
    OnlineDesk second = goOnline(desk);
    expectClosed(*first.socket, 4409, "This desk went online elsewhere");
    second.socket->expectQuiet();

    // Messages for the desk now reach the second socket.
    OnlineDesk caller = registerOnline("Caller");
    ASSERT_EQ(requestSession(caller.desk, desk).status, 201);
    second.socket->expect("session.requested");
}

TEST_F(Signaling, BlockingADeskClosesItsSocketAndRefusesItsReturn) {
    OnlineDesk desk = registerOnline("Office PC");
    ASSERT_TRUE(service->blockDesk(desk.desk.deviceId));
    expectClosed(*desk.socket, 1008, "Desk blocked");
    DeskSocket again(service->port());
    again.authenticate(desk.desk.token);
    expectClosed(again, 1008, "Desk blocked");
}

TEST_F(Signaling, SigningADeskOutClosesItsSocket) {
    OnlineDesk desk = registerOnline("Office PC");
    ASSERT_TRUE(service->signOutDesk(desk.desk.deviceId));
    expectClosed(*desk.socket, 1008, "Signed out");
    EXPECT_FALSE(service->signOutDesk("no-such-desk"));
}

// Raw sockets here: QWebSocket in Qt 6.4 turns a received 1012 into 1002.
std::unique_ptr<RawWebSocket> authenticatedRaw(quint16 port, const Desk& desk) {
    auto socket = std::make_unique<RawWebSocket>(port);
    EXPECT_TRUE(socket->open());
    socket->sendText(Json({{"type", "authenticate"}, {"token", desk.token}}).dump());
    EXPECT_EQ(socket->nextText().value_or(Json())["type"], "authenticated");
    return socket;
}

void expectCloseFrame(RawWebSocket& socket, int code, const std::string& reason) {
    auto closed = socket.waitCloseFrame();
    ASSERT_TRUE(closed) << "no close frame";
    EXPECT_EQ(closed->code, code);
    EXPECT_EQ(closed->reason, reason);
}

TEST_F(Signaling, ARestartClosesEverySocketWith1012AndRefusesWorkForAMoment) {
    const Desk a = registerDesk("A");
    auto rawA = authenticatedRaw(service->port(), a);
    auto rawB = authenticatedRaw(service->port(), registerDesk("B"));
    service->restart();
    expectCloseFrame(*rawA, 1012, "Service restarting");
    expectCloseFrame(*rawB, 1012, "Service restarting");

    RawWebSocket early(service->port());
    early.sendText(Json({{"type", "authenticate"}, {"token", a.token}}).dump());
    expectCloseFrame(early, 1012, "Service restarting");
    Reply refused = rest->call("GET", "/v1/auth/config");
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.code(), "SERVICE_RESTARTING");

    advance(config.limits.restartWindowMs);
    EXPECT_EQ(rest->call("GET", "/v1/auth/config").status, 200);
    goOnline(a);
}

TEST_F(Signaling, AnUnmaskedFrameClosesTheSocketWith1002BeforeItIsRead) {
    const Desk desk = registerDesk("Office PC");
    const QByteArray authenticate =
        QByteArray::fromStdString(Json({{"type", "authenticate"}, {"token", desk.token}}).dump());
    const QByteArray heartbeat = QByteArray::fromStdString(Json({{"type", "heartbeat"}}).dump());
    enum When { WithTheRequest, First, AfterAuthenticating };
    const struct {
        const char* what;
        When when;
        QByteArray frame;
        bool masked;
    } cases[] = {
        {"a masked heartbeat", AfterAuthenticating, heartbeat, true},
        {"an unmasked authenticate", First, authenticate, false},
        {"an unmasked authenticate in one write with the upgrade request", WithTheRequest, authenticate,
         false},
        {"an unmasked heartbeat", AfterAuthenticating, heartbeat, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray frame = RawWebSocket::frame(0x1, c.frame, c.masked);
        auto socket = c.when == AfterAuthenticating ? authenticatedRaw(service->port(), desk)
                      : c.when == First             ? std::make_unique<RawWebSocket>(service->port())
                                                    : std::make_unique<RawWebSocket>(service->port(), false,
                                                                         QStringLiteral("127.0.0.1"), frame);
        ASSERT_TRUE(socket->open());
        if (c.when != WithTheRequest) {
            socket->sendFrame(0x1, c.frame, c.masked);
        }
        const auto answer = socket->nextFrame();
        if (!answer) {
            ADD_FAILURE() << "neither an answer nor a close frame";
            continue;
        }
        if (c.masked) {
            EXPECT_EQ(answer->first, 0x1);
            EXPECT_TRUE(socket->connected());
            continue;
        }
        if (answer->first != 0x8 || answer->second.size() < 2) {
            ADD_FAILURE() << "the service read the frame: " << answer->second.toStdString();
            continue;
        }
        EXPECT_EQ((quint8(answer->second[0]) << 8) | quint8(answer->second[1]), 1002);
        EXPECT_TRUE(spinUntil([&] { return !socket->connected(); })) << "the connection stays open";
    }
}

TEST_F(Signaling, DelayedAnswersArriveLateAndInOrder) {
    OnlineDesk desk = registerOnline("Office PC");
    service->setAnswerDelay(200);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(rest->call("GET", "/v1/auth/config").status, 200);
    EXPECT_GE(elapsed.elapsed(), 200);
    for (int i = 0; i < 3; ++i) {
        desk.socket->send({{"type", "heartbeat"}});
    }
    desk.socket->send({{"type", "teleport"}});
    elapsed.restart();
    for (int i = 0; i < 3; ++i) {
        desk.socket->expect("heartbeat");
    }
    EXPECT_GE(elapsed.elapsed(), 150);
    desk.socket->expect("error");
    service->setAnswerDelay(0);
}

TEST_F(Signaling, OtherPathsAreNotSignalling) {
    DeskSocket wrongPath(service->port(), "/v1/elsewhere");
    EXPECT_FALSE(wrongPath.open());
}

TEST_F(Signaling, ShuttingDownTellsEveryDeskTheServiceRestarts) {
    auto raw = authenticatedRaw(service->port(), registerDesk("A"));
    service->shutdown();
    expectCloseFrame(*raw, 1012, "Service restarting");
}

class SignalingLimits : public Signaling {
protected:
    void configure(ServiceConfig& c) override {
        c.limits.frameBurst = 5;
        c.limits.framesPerSecond = 0.001;
        c.limits.maxFrameBytes = 4096;
    }
};

TEST_F(SignalingLimits, AFloodingDeskIsCut) {
    OnlineDesk desk = registerOnline("Office PC");
    for (int i = 0; i < 10; ++i) {
        desk.socket->send({{"type", "heartbeat"}});
    }
    expectClosed(*desk.socket, 1008, "Too many messages");
}

TEST_F(SignalingLimits, AnOversizedFrameClosesTheSocket) {
    OnlineDesk desk = registerOnline("Office PC");
    desk.socket->send({{"type", "heartbeat"}, {"padding", std::string(8192, 'x')}});
    auto closed = desk.socket->waitClosed();
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->code, 1009);
}

class SilentDesks : public Signaling {
protected:
    void configure(ServiceConfig& c) override { c.limits.idleSilenceMs = 45'000; }
};

TEST_F(SilentDesks, ADeskThatStopsHeartbeatingIsDropped) {
    OnlineDesk desk = registerOnline("Office PC");
    advance(40'000);
    desk.socket->expectQuiet();  // the heartbeat is a frame: the silence starts again
    advance(44'999);
    desk.socket->expectQuiet();
    advance(45'000);
    EXPECT_TRUE(desk.socket->waitClosed());
    EXPECT_EQ(service->desksOnline(), 0u);
}
