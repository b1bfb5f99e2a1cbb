// What the service does with connections that never finish, flood it or stop reading, and with
// desks that register or request too fast. Short limits keep the waits short; every wait has a
// deadline.
#include <QTcpSocket>
#include <memory>
#include <vector>

#include "support/qt_app.h"
#include "support/raw_websocket.h"
#include "support/service_fixture.h"

using namespace corvane::service;
using namespace corvane::service::testing;

namespace {

std::unique_ptr<QTcpSocket> connectFrom(const QString& source, quint16 port) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(QHostAddress(source));
    socket->connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket;
}

std::size_t stillConnected(const std::vector<std::unique_ptr<QTcpSocket>>& sockets) {
    return static_cast<std::size_t>(std::count_if(sockets.begin(), sockets.end(), [](const auto& socket) {
        return socket->state() == QAbstractSocket::ConnectedState;
    }));
}

class Connections : public ServiceFixture {
protected:
    void configure(ServiceConfig& c) override {
        c.limits.idleConnectionMs = 300;
        c.limits.requestMs = 300;
        c.limits.connectionsPerAddress = 40;
    }

    // The desk's heartbeat is echoed within the live heartbeat period.
    static void answersHeartbeat(OnlineDesk& desk) {
        desk.socket->send({{"type", "heartbeat"}});
        EXPECT_EQ(desk.socket->expect("heartbeat", 1666)["type"], "heartbeat");
    }
};

}  // namespace

TEST_F(Connections, IdleAndTricklingConnectionsAreClosedWhileDesksGoOn) {
    OnlineDesk desk = registerOnline("Office PC");
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int i = 0; i < 30; ++i) {
        flood.push_back(connectFrom(QStringLiteral("127.0.0.2"), service->port()));
        flood.push_back(connectFrom(QStringLiteral("127.0.0.3"), service->port()));
    }
    ASSERT_TRUE(spinUntil([&] { return stillConnected(flood) == flood.size(); }));
    // Half send nothing; the other half start a request and trickle on, a byte at a time.
    for (std::size_t i = 1; i < flood.size(); i += 2) {
        flood[i]->write("GET /v1/auth/config HTTP/1.1\r\nX-Slow: ");
    }
    answersHeartbeat(desk);
    EXPECT_TRUE(spinUntil(
        [&] {
            for (std::size_t i = 1; i < flood.size(); i += 2) {
                if (flood[i]->state() == QAbstractSocket::ConnectedState) {
                    flood[i]->write("a");
                }
            }
            return stillConnected(flood) == 0;
        },
        5000))
        << stillConnected(flood) << " of " << flood.size() << " still open";
    answersHeartbeat(desk);
    EXPECT_EQ(rest->call("GET", "/v1/auth/config").status, 200);
}

TEST_F(Connections, OneAddressHoldsAtMostItsShareOfConnections) {
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int i = 0; i < 50; ++i) {
        flood.push_back(connectFrom(QStringLiteral("127.0.0.2"), service->port()));
    }
    // The ten over the limit are let in by the kernel and closed at once.
    EXPECT_TRUE(spinUntil([&] { return stillConnected(flood) == 40; }, 10000)) << stillConnected(flood);
    EXPECT_EQ(rest->call("GET", "/v1/auth/config").status, 200) << "other addresses are still served";
}

TEST_F(Connections, ASocketThatStopsReadingIsCutOffPastItsUnsentBytes) {
    service.reset();
    config.limits.maxUnsentBytes = 256 * 1024;
    config.limits.framesPerSecond = 1e9;  // only the unsent bytes stop this one
    config.limits.frameBurst = 1e9;
    service = std::make_unique<Service>(config, &clock);
    QString error;
    ASSERT_TRUE(service->start(&error));
    rest = std::make_unique<RestClient>(service->port());
    OnlineDesk desk = registerOnline("Office PC");

    RawWebSocket reader(service->port(), true);
    ASSERT_TRUE(reader.open());
    // Every ping is answered with a pong of the same 125 bytes, which the reader never takes.
    const int sent = reader.flood(0x9, QByteArray(125, 'p'), 400'000);
    EXPECT_LT(sent, 400'000) << "the service never cut the connection";
    EXPECT_FALSE(reader.connected());
    answersHeartbeat(desk);
}

TEST_F(Connections, EveryFrameKindCountsAgainstTheAllowance) {
    service.reset();
    config.limits.frameBurst = 50;
    config.limits.framesPerSecond = 1;
    service = std::make_unique<Service>(config, &clock);
    QString error;
    ASSERT_TRUE(service->start(&error));
    rest = std::make_unique<RestClient>(service->port());
    const Desk desk = registerDesk("Office PC");

    const struct {
        const char* what;
        int opcode;
        QByteArray payload;
    } kinds[] = {{"binary", 0x2, QByteArray(16, 'b')}, {"ping", 0x9, QByteArray(16, 'p')}};
    for (const auto& kind : kinds) {
        RawWebSocket socket(service->port());
        ASSERT_TRUE(socket.open());
        socket.sendText(Json{{"type", "authenticate"}, {"token", desk.token}}.dump());
        ASSERT_TRUE(socket.nextText());
        EXPECT_LT(socket.flood(kind.opcode, kind.payload, 1'000'000), 1'000'000) << kind.what;
        // The close frame may be lost to the reset of a connection closed under a sender.
        if (const auto closed = socket.waitCloseFrame(1000)) {
            EXPECT_EQ(closed->code, 1008) << kind.what;
            EXPECT_EQ(closed->reason, "Too many messages") << kind.what;
        }
    }
}

class RequestRates : public ServiceFixture {
protected:
    void configure(ServiceConfig& c) override {
        c.limits.registrationsPerAddress = 3;
        c.limits.requestsPerDesk = 4;
    }
};

TEST_F(RequestRates, NewDesksPerAddressAreLimitedButKnownDesksReRegister) {
    std::vector<Desk> desks;
    for (int i = 0; i < 3; ++i) {
        desks.push_back(registerDesk("Desk " + std::to_string(i)));
    }
    const Json fresh = {{"name", "One more"}, {"platform", "linux"}, {"capabilities", {"screen.view"}}};
    const Reply refused = rest->call("POST", "/v1/devices/register", fresh);
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.code(), "RATE_LIMITED");
    EXPECT_EQ(refused.body["error"]["cause"], "registration_limit");
    EXPECT_EQ(refused.retryAfter, "60");

    Json again = fresh;
    again["deviceId"] = desks[0].deviceId;
    again["token"] = desks[0].token;
    EXPECT_EQ(rest->call("POST", "/v1/devices/register", again).status, 200) << "a known desk is not new";
    advance(60'000);
    EXPECT_EQ(rest->call("POST", "/v1/devices/register", fresh).status, 200);
}

TEST_F(RequestRates, SessionRequestsPerDeskAreLimitedWhateverTheTarget) {
    const Desk controller = registerDesk("Controller");
    const Desk host = registerDesk("Office PC");
    const auto requestTo = [&](const std::string& publicId) {
        return rest->call("POST", "/v1/sessions",
                          Json{{"targetPublicId", publicId},
                               {"requestId", "6f1c2a4e-8d3b-4c5a-9e7f-0a1b2c3d4e5f"},
                               {"requestedCapabilities", kAllCapabilities}},
                          bearer(controller.token));
    };
    // Probing desk IDs: missing ones and an offline one, each answered as before until the limit.
    for (const std::string id : {"100000001", "100000002", "100000003"}) {
        EXPECT_EQ(requestTo(id).code(), "TARGET_UNAVAILABLE") << id;
    }
    EXPECT_EQ(requestTo(host.publicId).body["error"]["cause"], "offline_recorded");
    const Reply refused = requestTo("100000004");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.code(), "RATE_LIMITED");
    EXPECT_EQ(refused.body["error"]["cause"], "request_limit");
    EXPECT_EQ(refused.retryAfter, "60");
    EXPECT_EQ(requestTo(host.publicId).code(), "RATE_LIMITED") << "an existing desk is refused alike";
    advance(60'000);
    EXPECT_EQ(requestTo(host.publicId).body["error"]["cause"], "offline_recorded");
}
