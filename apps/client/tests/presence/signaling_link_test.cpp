// The signalling link through its port: the lines it shows as attempts begin and end, what it
// keeps of the service's "authenticated", and a real socket's frames and close on loopback
// (unreadable and oversized frames, an older attempt's socket, the service's close code).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QWebSocket>
#include <QWebSocketServer>

#include "core/errors.h"
#include "corvane/testing/run_task.h"
#include "presence/signaling_link.h"

using namespace std::chrono_literals;

// Named, not anonymous: the test program is built in unity batches.
namespace signaling_link_test {

using corvane::LinkState;
using corvane::SignalingLink;
using corvane::SignalingLinkPort;
using Json = nlohmann::ordered_json;

void ensureApp() {
    static int argc = 1;
    static char name[] = "signaling_link_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        new QCoreApplication(argc, argv);
    }
}

struct FakeOwner {
    std::vector<std::optional<Json>> messages;
    std::vector<QString> failures;
    std::vector<std::pair<int, QString>> closes;
    int reconnects = 0;

    SignalingLinkPort port() {
        SignalingLinkPort port;
        port.now = [] { return 1000ms; };
        port.liveSession = [] { return false; };
        port.message = [this](std::optional<Json> message, int) { messages.push_back(std::move(message)); };
        port.failed = [this](const QString& reason) { failures.push_back(reason); };
        port.closed = [this](int, int code, const QString& reason) { closes.emplace_back(code, reason); };
        port.reconnect = [this] { ++reconnects; };
        return port;
    }
};

TEST(SignalingLink, LineShownWhileAnAttemptBegins) {
    ensureApp();
    const struct Case {
        const char* name;
        bool automatic;
        bool held;
        bool failedBefore;
        bool everOnline;
        QString before;
        QString shown;
    } cases[] = {
        {"first connect", false, false, false, false, "Offline", "Connecting"},
        {"person connects after failures", false, false, true, true, "Offline", "Connecting"},
        {"automatic retry after being online", true, false, true, true, "Offline",
         "Reconnecting to the service…"},
        {"automatic retry, never online", true, false, true, false, "Offline", "Connecting"},
        {"a held session keeps its line", false, true, false, true, "Holding", "Holding"},
        {"a retry keeps the loss line", true, false, true, true, SignalingLink::kReconnecting,
         SignalingLink::kReconnecting},
        {"the person's connect replaces the loss line", false, false, true, true,
         SignalingLink::kReconnectingAfterSessionEnd, "Connecting"},
    };
    for (const Case& c : cases) {
        FakeOwner owner;
        SignalingLink link(owner.port());
        link.state().everOnline = c.everOnline;
        link.state().display = c.before;
        if (c.failedBefore) {
            link.timers().scheduleReconnect(false);
        }
        const int before = link.state().generation;
        const int attempt = link.beginAttempt(c.automatic, c.held);
        EXPECT_EQ(link.state().display, c.shown) << c.name;
        EXPECT_EQ(attempt, before + 1) << c.name;
        EXPECT_TRUE(link.state().connecting) << c.name;
        EXPECT_FALSE(link.timers().reconnectScheduled()) << c.name;
    }
}

TEST(SignalingLink, LineShownAfterALoss) {
    ensureApp();
    const struct Case {
        const char* name;
        bool retrying;
        bool sessionWasRunning;
        std::optional<QString> kept;
        bool everOnline;
        QString shown;
    } cases[] = {
        {"no retry shows the reason", false, true, std::nullopt, true, "Offline"},
        {"a session ended by the loss", true, true, SignalingLink::kReconnectingAfterSessionEnd, true,
         SignalingLink::kReconnecting},
        {"a second loss keeps its line", true, false, SignalingLink::kReconnectingAfterSessionEnd, true,
         SignalingLink::kReconnectingAfterSessionEnd},
        {"idle after being online", true, false, std::nullopt, true, "Reconnecting to the service…"},
        {"never online yet", true, false, std::nullopt, false, "Not connected yet. Trying again…"},
    };
    for (const Case& c : cases) {
        FakeOwner owner;
        SignalingLink link(owner.port());
        link.state().online = true;
        link.state().everOnline = c.everOnline;
        const int before = link.state().generation;
        EXPECT_TRUE(link.drop()) << c.name;
        EXPECT_FALSE(link.state().online) << c.name;
        EXPECT_GT(link.state().generation, before) << c.name;
        link.showLoss(QStringLiteral("Offline"), c.retrying, c.sessionWasRunning, c.kept);
        EXPECT_EQ(link.state().display, c.shown) << c.name;
    }
}

TEST(SignalingLink, KeepsWhatTheServiceToldOnAuthentication) {
    ensureApp();
    const struct Case {
        const char* name;
        Json message;
        QStringList features;
        int grace;
        std::optional<bool> relay;
    } cases[] = {
        {"grace with resume",
         Json{{"features", {"session.resume"}}, {"signalGraceSeconds", 10}, {"relayAvailable", true}},
         {"session.resume"},
         10,
         true},
        {"grace without resume is none",
         Json{{"features", Json::array()}, {"signalGraceSeconds", 10}},
         {},
         0,
         std::nullopt},
        {"a relay that is not a boolean is unknown", Json{{"relayAvailable", "yes"}}, {}, 0, std::nullopt},
        {"no relay", Json{{"relayAvailable", false}}, {}, 0, false},
    };
    for (const Case& c : cases) {
        FakeOwner owner;
        SignalingLink link(owner.port());
        link.state().connectProblem = QStringLiteral("Cannot reach the service");
        link.accept(c.message);
        const LinkState& state = link.state();
        EXPECT_TRUE(state.online && state.everOnline) << c.name;
        EXPECT_TRUE(state.connectProblem.isEmpty()) << c.name;
        EXPECT_EQ(state.serverFeatures, c.features) << c.name;
        EXPECT_EQ(state.graceSeconds, c.grace) << c.name;
        EXPECT_EQ(state.relayAvailable, c.relay) << c.name;
    }
}

// A service on loopback that sends the given frames to each socket once it is connected and closes
// with the given code when told.
class FrameService {
public:
    FrameService() : server_(QStringLiteral("frames"), QWebSocketServer::NonSecureMode) {
        listening = server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QWebSocketServer::newConnection, &server_, [this] {
            QWebSocket* socket = server_.nextPendingConnection();
            socket->setParent(&server_);
            sockets.push_back(socket);
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(server_.serverPort())); }

    bool listening = false;
    std::vector<QWebSocket*> sockets;

private:
    QWebSocketServer server_;
};

bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

TEST(SignalingLink, ReadsFramesOfItsAttemptAndReportsTheClose) {
    ensureApp();
    FrameService service;
    ASSERT_TRUE(service.listening);
    FakeOwner owner;
    SignalingLink link(owner.port());
    const int attempt = link.beginAttempt(false, false);
    corvane::testing::runTask(link.open(service.url(), 5000ms, attempt));
    ASSERT_TRUE(link.socketOpen());
    ASSERT_TRUE(waitFor([&] { return service.sockets.size() == 1; }));
    QWebSocket* peer = service.sockets.front();

    peer->sendTextMessage(QStringLiteral("{\"type\":\"authenticated\"}"));
    peer->sendTextMessage(QStringLiteral("[1, 2]"));
    peer->sendTextMessage(QStringLiteral("{\"type\":"));
    const QString oversized =
        QStringLiteral("{\"pad\":\"%1\"}").arg(QString(SignalingLink::kMaxFrameBytes, QLatin1Char('x')));
    peer->sendTextMessage(oversized);
    ASSERT_TRUE(waitFor([&] { return owner.messages.size() == 4; }));
    EXPECT_EQ(owner.messages[0], (Json{{"type", "authenticated"}}));
    EXPECT_EQ(owner.messages[1], std::nullopt);
    EXPECT_EQ(owner.messages[2], std::nullopt);
    EXPECT_EQ(owner.messages[3], std::nullopt);

    // A loss ends the attempt: what its socket still delivers is not read.
    link.drop();
    peer->sendTextMessage(QStringLiteral("{\"type\":\"late\"}"));
    peer->close(QWebSocketProtocol::CloseCodeGoingAway);
    waitFor([] { return false; });
    EXPECT_EQ(owner.messages.size(), 4u);
    EXPECT_TRUE(owner.closes.empty());
    link.closeSocket();
    EXPECT_FALSE(link.socketOpen());

    // The next attempt hears the service's close code, including one Qt does not know.
    const int next = link.beginAttempt(true, false);
    corvane::testing::runTask(link.open(service.url(), 5000ms, next));
    ASSERT_TRUE(waitFor([&] { return service.sockets.size() == 2; }));
    service.sockets.back()->close(static_cast<QWebSocketProtocol::CloseCode>(4409),
                                  QStringLiteral("replaced"));
    ASSERT_TRUE(waitFor([&] { return owner.closes.size() == 1; }));
    EXPECT_EQ(owner.closes.front(), std::make_pair(4409, QStringLiteral("replaced")));
    EXPECT_TRUE(owner.failures.empty());
}

TEST(SignalingLink, AnUnreachableServiceIsANetworkError) {
    ensureApp();
    QUrl url;
    {
        FrameService closed;
        ASSERT_TRUE(closed.listening);
        url = closed.url();
    }
    FakeOwner owner;
    SignalingLink link(owner.port());
    const int attempt = link.beginAttempt(false, false);
    EXPECT_THROW(corvane::testing::runTask(link.open(url, 5000ms, attempt)), corvane::NetworkError);
    EXPECT_FALSE(link.socketOpen());
}

}  // namespace signaling_link_test
