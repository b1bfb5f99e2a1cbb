// A live session between two desks survives a short loss of the service: the service restarts or
// one desk's socket drops, the desks hold the session and claim it back; past the grace, or when
// the service's answer does not match, the session ends for safety.
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QWebSocket>
#include <QWebSocketServer>

#include "support/desk_fixture.h"

using namespace corvane;
using corvane::testing::DeskStorage;
using corvane::testing::runTask;
using corvane::testing::waitUntil;
using Json = nlohmann::ordered_json;

namespace {

class SessionHoldTest : public corvane::testing::DeskFixture {
protected:
    void SetUp() override { startWith(10); }

    void startWith(int graceSeconds, qint64 restartWindowMs = 500) {
        service::ServiceConfig config;
        config.limits.setGrace(graceSeconds);
        config.limits.restartWindowMs = restartWindowMs;
        startService(config);
        host_ = onlineDesk(hostStorage_, "Office PC");
        controller_ = onlineDesk(controllerStorage_, "Laptop");
        wirePeers(*host_, *controller_);
    }

    static bool deliver(const Json& message, DeskClient& to) {
        if (message.value("type", "") == "signaling") {
            to.partnerSignaling(message);
        }
        return true;
    }

    void restartWith(int graceSeconds, qint64 restartWindowMs) {
        host_.reset();
        controller_.reset();
        service_.reset();
        startWith(graceSeconds, restartWindowMs);
    }

    // Stands in for the peer connection: it connects at once, and the control channel carries
    // the "signaling" messages straight to the partner.
    static void wirePeers(DeskClient& host, DeskClient& controller) {
        for (DeskClient* desk : {&host, &controller}) {
            withoutMedia(*desk);
            desk->startPeer = [](DeskClient& self) -> QCoro::Task<> {
                self.onPeerConnected();
                co_return;
            };
        }
        host.controlSender = [&controller](const Json& message) { return deliver(message, controller); };
        controller.controlSender = [&host](const Json& message) { return deliver(message, host); };
    }

    static void startLiveSession(DeskClient& host, DeskClient& controller) {
        runTask(controller.request(host.publicId()));
        ASSERT_TRUE(waitUntil([&] { return host.pending() && controller.pending(); }));
        runTask(host.consent(true, std::nullopt, ConsentChoice()));
        ASSERT_TRUE(waitUntil([&] { return host.peerConnected() && controller.peerConnected(); }));
        // The service keeps a session through an outage once both desks reported it connected;
        // give those reports a moment to arrive.
        QElapsedTimer settle;
        settle.start();
        waitUntil([&] { return settle.elapsed() > 300; });
    }

    QString sessionIdOf(DeskClient& desk) {
        return desk.session() ? textOf(*desk.session(), "id") : QString();
    }

    DeskStorage hostStorage_;
    DeskStorage controllerStorage_;
    std::unique_ptr<DeskClient> host_;
    std::unique_ptr<DeskClient> controller_;
};

}  // namespace

TEST_F(SessionHoldTest, TheSessionSurvivesARestartOfTheService) {
    startLiveSession(*host_, *controller_);
    const QString id = sessionIdOf(*host_);
    service_->restart();
    ASSERT_TRUE(waitUntil([&] { return host_->heldSessionId() && controller_->heldSessionId(); }));
    EXPECT_EQ(host_->heldSessionId(), id);
    EXPECT_TRUE(host_->reconnectingByItself());
    ASSERT_TRUE(host_->holdLine());
    EXPECT_TRUE(
        host_->holdLine()->startsWith("The Corvane service is restarting. The session continues meanwhile. "
                                      "Sharing continues. Stop ends the "
                                      "session now."))
        << host_->holdLine()->toStdString();
    EXPECT_FALSE(controller_->holdLine()->contains("Sharing continues"));

    ASSERT_TRUE(waitUntil([&] { return host_->online() && controller_->online(); }, 15000));
    ASSERT_TRUE(waitUntil([&] { return !host_->heldSessionId() && !controller_->heldSessionId(); }));
    EXPECT_EQ(sessionIdOf(*host_), id);
    EXPECT_EQ(sessionIdOf(*controller_), id);
    EXPECT_TRUE(host_->reconnectedRecently());
    EXPECT_EQ(host_->display(), "Connected");
    EXPECT_TRUE(controller_->canControl() || !host_->capabilities().contains("input.control"));
    EXPECT_EQ(service_->liveSessions(), 1u);
    // The line about the reconnect goes away again on its own.
    ASSERT_TRUE(waitUntil([&] { return !host_->reconnectedRecently(); }, 5000));
}

TEST_F(SessionHoldTest, OneDesksLostSocketIsHeldWhileThePartnerSeesItAway) {
    restartWith(20, 500);  // long enough a grace to see the partner's line
    startLiveSession(*host_, *controller_);
    const QString id = sessionIdOf(*host_);
    ASSERT_TRUE(service_->dropDesk(controller_->deviceId().toStdString()));
    ASSERT_TRUE(waitUntil([&] { return controller_->heldSessionId().has_value(); }));
    EXPECT_FALSE(host_->heldSessionId());
    // The partner hears it over the peer connection and from the service; the line waits 3 s.
    service_->setAnswerDelay(4500);
    EXPECT_FALSE(host_->partnerAwayLine());
    ASSERT_TRUE(waitUntil([&] { return host_->partnerAwayLine().has_value(); }, 4000));
    EXPECT_EQ(*host_->partnerAwayLine(),
              "Laptop lost its connection to the Corvane service. The session continues while it reconnects.")
        << "no countdown while more than 10 s are left";
    service_->setAnswerDelay(0);
    ASSERT_TRUE(waitUntil([&] { return controller_->online() && !controller_->heldSessionId(); }, 15000));
    EXPECT_EQ(sessionIdOf(*controller_), id);
    EXPECT_EQ(sessionIdOf(*host_), id);
    ASSERT_TRUE(waitUntil([&] { return !host_->partnerAwayLine(); }));
}

TEST_F(SessionHoldTest, PastTheGraceTheSessionEndsOnBothSides) {
    restartWith(10, 60000);  // the service stays unavailable far beyond the grace
    startLiveSession(*host_, *controller_);
    service_->restart();
    ASSERT_TRUE(waitUntil([&] { return host_->heldSessionId().has_value(); }));
    ASSERT_TRUE(waitUntil(
        [&] { return host_->holdLine() && host_->holdLine()->contains("s, the session ends."); }, 12000));
    ASSERT_TRUE(waitUntil([&] { return !host_->session() && !controller_->session(); }, 15000));
    for (DeskClient* desk : {host_.get(), controller_.get()}) {
        EXPECT_FALSE(desk->heldSessionId());
        EXPECT_EQ(desk->display(),
                  "The connection to the service was lost, so the session ended. Reconnecting…");
    }
}

TEST_F(SessionHoldTest, SeveralHeldSessionsResumeTogether) {
    DeskStorage secondStorage;
    auto secondHost = onlineDesk(secondStorage, "Lab PC");
    startLiveSession(*host_, *controller_);
    DeskClient* tab = controller_->openSession();
    ASSERT_NE(tab, nullptr);
    wirePeers(*secondHost, *tab);
    startLiveSession(*secondHost, *tab);
    const QString first = sessionIdOf(*controller_);
    const QString second = sessionIdOf(*tab);

    service_->restart();
    ASSERT_TRUE(waitUntil([&] { return controller_->heldSessionId() && tab->heldSessionId(); }));
    ASSERT_TRUE(waitUntil(
        [&] { return controller_->online() && !controller_->heldSessionId() && !tab->heldSessionId(); },
        15000));
    EXPECT_EQ(sessionIdOf(*controller_), first);
    EXPECT_EQ(sessionIdOf(*tab), second);
    EXPECT_TRUE(tab->reconnectedRecently());
    ASSERT_TRUE(waitUntil([&] { return !secondHost->heldSessionId() && secondHost->online(); }, 15000));
    EXPECT_EQ(service_->liveSessions(), 2u);
}

namespace {

// Stands in for the service after a restart: it answers every claim with a session whose details
// changed.
class ForgedService : public QObject {
public:
    explicit ForgedService(quint16 port)
        : server_(QStringLiteral("forged"), QWebSocketServer::NonSecureMode) {
        listening_ = server_.listen(QHostAddress::LocalHost, port);
        QObject::connect(&server_, &QWebSocketServer::newConnection, this, [this] {
            QWebSocket* socket = server_.nextPendingConnection();
            socket->setParent(this);  // the caller owns what the server hands over
            QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [socket](const QString& text) {
                const Json hello = Json::parse(text.toStdString());
                if (hello.value("type", "") != "authenticate" || !hello.contains("resume")) {
                    return;
                }
                Json session = {{"id", hello["resume"]}, {"mode", "unattended"}};
                const Json answer = {
                    {"type", "authenticated"},
                    {"features", {"session.resume"}},
                    {"signalGraceSeconds", 10},
                    {"resume", {{"resumed", true}, {"sessionId", hello["resume"]}, {"session", session}}}};
                socket->sendTextMessage(QString::fromStdString(answer.dump()));
            });
        });
    }
    bool listening_ = false;

private:
    QWebSocketServer server_;
};

}  // namespace

TEST_F(SessionHoldTest, AnAnswerThatDoesNotMatchTheHeldSessionEndsIt) {
    startLiveSession(*host_, *controller_);
    const quint16 port = service_->port();
    service_->shutdown();
    service_.reset();
    ASSERT_TRUE(waitUntil([&] { return host_->heldSessionId().has_value(); }));
    ForgedService forged(port);
    ASSERT_TRUE(forged.listening_);
    ASSERT_TRUE(waitUntil([&] { return !host_->session(); }, 15000));
    EXPECT_EQ(host_->hostNotice(), "The service changed this session's details; it was ended for safety");
}

TEST_F(SessionHoldTest, ANarrowingWhileTheServiceIsAwayReachesItOnceBack) {
    startLiveSession(*host_, *controller_);
    ASSERT_TRUE(controller_->capabilities().contains("chat"));
    service_->restart();
    ASSERT_TRUE(waitUntil([&] { return host_->heldSessionId().has_value(); }));
    runTask(host_->setPermission("chat", false));
    EXPECT_FALSE(host_->capabilities().contains("chat"));  // at once, service or not
    // Allowing more needs the service.
    EXPECT_THROW(runTask(host_->setPermission("chat", true)), StateError);
    ASSERT_TRUE(waitUntil([&] { return !host_->heldSessionId() && host_->online(); }, 15000));
    ASSERT_TRUE(waitUntil([&] { return controller_->epoch() == 1 && host_->epoch() == 1; }));
    EXPECT_FALSE(controller_->capabilities().contains("chat"));
    EXPECT_FALSE(host_->capabilities().contains("chat"));
}

TEST_F(SessionHoldTest, APeersStopWhileItWasAwayIsReportedOnlyAfterItsGrace) {
    startLiveSession(*host_, *controller_);
    const QString id = sessionIdOf(*host_);
    // The controller's signalling is gone; it stops the session over the peer connection only.
    ASSERT_TRUE(service_->dropDesk(controller_->deviceId().toStdString()));
    controller_->controlSender = nullptr;
    const Json lost = {{"v", 1}, {"type", "signaling"}, {"state", "lost"}};
    host_->partnerSignaling(lost);
    EndOptions fromPeer;
    fromPeer.fromPeer = true;
    runTask(host_->end("app_closed", fromPeer));
    EXPECT_FALSE(host_->session());
    // The service still keeps the session for the controller's grace: nobody reported it yet.
    QElapsedTimer waited;
    waited.start();
    waitUntil([&] { return waited.elapsed() > 1000; });
    EXPECT_EQ(service_->liveSessions(), 1u) << id.toStdString();
}
