#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "peer_pair.h"
#include "rtc/connection_route.h"
#include "rtc/data_channel.h"
#include "turn_server.h"

using namespace corvane::rtc;
using corvane::rtc::testing::PeerPair;
using corvane::rtc::testing::TurnServer;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

class RelayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corvane::rtc::testing::ensureApplication(); }
    void SetUp() override {
        if (!TurnServer::installed()) {
            GTEST_SKIP() << "coturn is not installed";
        }
    }
};

QString routeOf(PeerConnection& connection) {
    const auto route = selectedRoute(runTask(connection.stats()));
    return route ? route->toString() : QString("none");
}

}  // namespace

// The credentials hold characters that must be percent-encoded in webrtcbin's TURN URI. Before
// media flows libnice cannot tell how the relay is reached, so the route has no relayProtocol. Without
// media libnice cannot tell over which protocol the relay is reached: no relayProtocol then.
TEST_F(RelayTest, RelayOnlyConnectsThroughTheTurnServer) {
    for (const QString& query : {QString(), QString("?transport=tcp")}) {
        TurnServer turn("desk@corvane", "p/s+w=rd");
        ASSERT_TRUE(turn.start()) << turn.log().toStdString();
        PeerPair pair(peerConfiguration(turn.iceServers(query), true));
        DataChannel* channel = pair.controller->createDataChannel("corvane.control.v1");
        runTask(pair.negotiate());
        ASSERT_TRUE(waitUntil([&] { return pair.bothConnected() && channel->isOpen(); }, 20000))
            << turn.log().toStdString();
        const auto route = selectedRoute(runTask(pair.controller->stats()));
        ASSERT_TRUE(route);
        EXPECT_EQ(route->label(), "Relayed (TURN)");
        EXPECT_EQ(route->toString(), "local=relay remote=relay");
        EXPECT_EQ(routeOf(*pair.host), "local=relay remote=relay");
    }
}

TEST_F(RelayTest, RelayOnlyWithoutAReachableRelayFailsInsteadOfWaitingForEver) {
    // The list names a relay, but nothing answers there.
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    const auto servers = nlohmann::ordered_json::parse(
        QString(R"([{"urls": "turn:127.0.0.1:%1", "username": "desk", "credential": "secret"}])")
            .arg(probe.localPort())
            .toStdString());
    probe.close();
    PeerPair pair(peerConfiguration(servers, true));
    pair.controller->createDataChannel("corvane.control.v1");
    runTask(pair.negotiate());
    EXPECT_TRUE(waitUntil([&] {
        return pair.controller->state() == PeerState::Failed && pair.host->state() == PeerState::Failed;
    }));
}
