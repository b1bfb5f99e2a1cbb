// A live session between two desks survives a short loss of the service: the service restarts or
// one desk's socket drops, the desks hold the session and claim it back; past the grace, or when
// the service's answer does not match, the session ends for safety.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>

#include "session/session_record.h"
#include "support/desk_fixture.h"
#include "support/stand_in_helper.h"

using namespace corvane;
using corvane::testing::DeskStorage;
using corvane::testing::runTask;
using corvane::testing::waitUntil;
using Json = nlohmann::ordered_json;

namespace {

class SessionHoldTest : public corvane::testing::DeskFixture {
protected:
    void SetUp() override { startWith(10); }

    void startWith(int graceSeconds, qint64 restartWindowMs = 500, std::optional<qint64> liveSilenceMs = {}) {
        service::ServiceConfig config;
        config.limits.setGrace(graceSeconds);
        config.limits.restartWindowMs = restartWindowMs;
        if (liveSilenceMs) {
            config.limits.liveSilenceMs = *liveSilenceMs;
        }
        startService(config);
        host_ = onlineDesk(hostStorage_, "Office PC");
        controller_ = onlineDesk(controllerStorage_, "Laptop");
        ASSERT_TRUE(waitUntil([&] { return host_->inputSupported(); })) << host_->inputStatus().toStdString();
        host_->setControlEligible(true);
        wirePeers(*host_, *controller_);
    }

    static bool deliver(const Json& message, DeskClient& to) {
        const std::string type = message.value("type", "");
        if (type == "signaling") {
            to.partnerSignaling(message);
        } else if (type == "permission") {
            QTimer::singleShot(0, &to, [&to, message] {
                if (to.session()) {
                    to.receiveControl(message, textOf(*to.session(), "id"));
                }
            });
        }
        return true;
    }

    void restartWith(int graceSeconds, qint64 restartWindowMs, std::optional<qint64> liveSilenceMs = {}) {
        host_.reset();
        controller_.reset();
        service_.reset();
        startWith(graceSeconds, restartWindowMs, liveSilenceMs);
    }

    // Stands in for the peer connection: it connects at once, and the control channel carries
    // the "signaling" and "permission" messages to the partner.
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

    void startLiveSession(DeskClient& host, DeskClient& controller) {
        runTask(controller.request(host.publicId()));
        ASSERT_TRUE(waitUntil([&] { return host.pending() && controller.pending(); }));
        ConsentChoice withControl;
        withControl.control = true;
        runTask(host.consent(true, std::nullopt, withControl));
        ASSERT_TRUE(waitUntil([&] { return host.peerConnected() && controller.peerConnected(); }));
        // The service keeps a session through an outage once both desks reported it connected.
        ASSERT_TRUE(waitUntil([&] { return reportedConnected(host) && reportedConnected(controller); }));
    }

    // Asked of the desk's own session: a tab shares its device with the main tab, whose session
    // the service may hold already while the tab's report is still on its way.
    bool reportedConnected(DeskClient& desk) {
        return service_->reportedConnected(desk.deviceId().toStdString(), sessionIdOf(desk).toStdString());
    }

    QString sessionIdOf(DeskClient& desk) {
        return desk.session() ? textOf(*desk.session(), "id") : QString();
    }

    // Lets the host offer keyboard and mouse; outlives the desks.
    corvane::testing::StandInHelper helper_;
    DeskStorage hostStorage_;
    DeskStorage controllerStorage_;
    std::unique_ptr<DeskClient> host_;
    std::unique_ptr<DeskClient> controller_;
};

}  // namespace

TEST_F(SessionHoldTest, TheSessionSurvivesARestartOfTheService) {
    startLiveSession(*host_, *controller_);
    ASSERT_TRUE(controller_->canControl());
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
    // What the session allowed holds on both sides.
    EXPECT_TRUE(controller_->canControl());
    EXPECT_TRUE(host_->remoteControlLive());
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
    // Away long enough to look at both desks meanwhile, and back well within the ~5 s a held
    // session waits under a grace of 10 s.
    restartWith(10, 1500);
    startLiveSession(*host_, *controller_);
    ASSERT_TRUE(controller_->capabilities().contains("chat"));
    ASSERT_TRUE(controller_->canControl());
    service_->restart();
    ASSERT_TRUE(waitUntil([&] { return host_->heldSessionId().has_value(); }));
    runTask(host_->setPermission("chat", false));
    runTask(host_->setPermission("input.control", false));
    // At once on both desks, service or not: the host's hint reaches the controller.
    EXPECT_FALSE(host_->capabilities().contains("chat"));
    EXPECT_FALSE(host_->remoteControlLive());
    ASSERT_TRUE(waitUntil([&] { return !controller_->canControl(); }));
    EXPECT_FALSE(controller_->capabilities().contains("chat"));
    EXPECT_EQ(controller_->epoch(), 0);
    EXPECT_EQ(controller_->notice(),
              "Office PC turned off keyboard and mouse control. You can still view the screen.");
    EXPECT_TRUE(host_->permissionsUnsynced());
    // Allowing more needs the service.
    for (const char* capability : {"chat", "input.control"}) {
        try {
            runTask(host_->setPermission(capability, true));
            ADD_FAILURE() << capability << " was allowed while the service was away";
        } catch (const StateError& e) {
            EXPECT_STREQ(e.what(),
                         "You can allow more once Corvane is back in touch with the service. Turning things "
                         "off and Stop work now.");
        }
    }
    ASSERT_TRUE(host_->heldSessionId()) << "the service came back too early to tell";
    ASSERT_TRUE(waitUntil([&] { return !host_->heldSessionId() && host_->online(); }, 15000));
    // The narrowed set reaches the service once, and both desks take its epoch.
    ASSERT_TRUE(waitUntil([&] { return controller_->epoch() == 1 && host_->epoch() == 1; }))
        << "epochs " << host_->epoch() << " / " << controller_->epoch() << ", unsynced "
        << host_->permissionsUnsynced() << ", " << host_->error().toStdString();
    EXPECT_FALSE(host_->permissionsUnsynced());
    EXPECT_FALSE(controller_->capabilities().contains("chat"));
    EXPECT_FALSE(controller_->canControl());
    EXPECT_FALSE(host_->capabilities().contains("chat"));
}

TEST_F(SessionHoldTest, APeersStopWhileItWasAwayIsReportedOnlyAfterItsGrace) {
    // Once its session has ended the host beats at the idle pace, which this service would take
    // for a lost desk while it still counts the session as connected.
    restartWith(10, 500, 60000);
    startLiveSession(*host_, *controller_);
    const QString id = sessionIdOf(*host_);
    // The controller's signalling is gone; it stops the session over the peer connection only.
    ASSERT_TRUE(service_->dropDesk(controller_->deviceId().toStdString()));
    controller_->controlSender = nullptr;
    const Json lost = {{"v", 1}, {"type", "signaling"}, {"state", "lost"}};
    host_->partnerSignaling(lost);
    EndOptions fromPeer;
    fromPeer.fromPeer = true;
    QElapsedTimer waited;
    waited.start();
    runTask(host_->end("app_closed", fromPeer));
    EXPECT_FALSE(host_->session());
    // The controller finds its way back within its grace and claims the session again, so only
    // the host's report can end it there: not before the grace and 5 s more have passed.
    ASSERT_TRUE(waitUntil([&] { return controller_->online() && !controller_->heldSessionId(); }, 15000));
    EXPECT_EQ(sessionIdOf(*controller_), id);
    ASSERT_TRUE(waitUntil([&] { return service_->liveSessions() == 0; }, 25000)) << id.toStdString();
    // 10 s of grace and 5 s more; a coarse timer may fire up to 5 % early.
    EXPECT_GE(waited.elapsed(), 14000) << "reported before the controller's grace had passed";
    ASSERT_TRUE(waitUntil([&] { return !controller_->session(); }));
    runTask(controller_->refresh());
    const auto entry = std::find_if(controller_->history().begin(), controller_->history().end(),
                                    [&](const Json& e) { return e.value("id", "") == id.toStdString(); });
    ASSERT_NE(entry, controller_->history().end());
    EXPECT_EQ(entry->value("reason", ""), "controller_stopped");
}

TEST_F(SessionHoldTest, AnEndWhileTheServiceIsAwayIsReportedOnceItIsBack) {
    restartWith(20, 3000);  // the service refuses work for 3 s, well inside the grace
    startLiveSession(*host_, *controller_);
    const std::string id = sessionIdOf(*host_).toStdString();
    int reports = 0;
    service_->watchRequests([&](const std::string& method, const std::vector<std::string>& path) {
        reports += method == "POST" && path == std::vector<std::string>{"v1", "sessions", id, "end"};
    });
    controller_->controlSender = nullptr;  // the peer connection carries nothing either
    service_->restart();
    ASSERT_TRUE(waitUntil([&] { return host_->heldSessionId() && controller_->heldSessionId(); }));
    runTask(controller_->end(controller_->ownStopCode()));
    EXPECT_EQ(controller_->display(), "You ended the session");
    EXPECT_EQ(reports, 1) << "tried at once, and refused while the service restarts";
    // Back online, the report is made again. The service has ended the session by then: the
    // controller came back without it.
    ASSERT_TRUE(waitUntil([&] { return controller_->online() && reports == 2; }, 15000)) << reports;
    ASSERT_TRUE(waitUntil([&] { return !host_->session(); }));
    EXPECT_EQ(service_->liveSessions(), 0u);
}
