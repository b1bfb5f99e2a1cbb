// The presence flows through their port: what a failed connect leaves for the person (the error
// line, the problem kept for an automatic retry, the wait for sign-in), and what a tab does with
// its session when the hub's link is lost.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "platform/memory_secure_store.h"
#include "presence/presence_flows.h"

using namespace std::chrono_literals;
using namespace corvane;
using corvane::testing::runTask;
using Json = nlohmann::ordered_json;

// Named, not anonymous: the test program is built in unity batches.
namespace presence_flows_test {

void ensureApp() {
    static int argc = 1;
    static char name[] = "presence_flows_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        new QCoreApplication(argc, argv);
    }
}

// One desk: its identity and link as they are, everything else of the client faked.
struct FakeDesk {
    platform::MemorySecureStore secrets;
    // What the service answers a registration with: nothing (an answer), or a failure.
    std::function<void()> registration;
    QString error;
    bool signInBlocking = false;
    int signInWaits = 0;
    int signInResumes = 0;
    // The session slot and its hold.
    bool session = false;
    bool ending = false;
    std::optional<QString> heldId;
    bool holdable = false;
    QStringList holdsStarted;
    QStringList ends;

    DeskIdentity identity{secrets, identityPort()};
    SignalingLink link{linkPort()};
    PresenceFlows flows{link, identity, flowsPort()};

    DeskIdentityPort identityPort() {
        DeskIdentityPort port;
        port.changed = [] {};
        port.api = [this](QByteArray, QString, std::optional<Json>, ApiAuth) -> QCoro::Task<Json> {
            registration();
            co_return Json{{"deviceId", "d-1"}, {"token", "t-1"}, {"publicId", "123456789"}};
        };
        port.capabilities = [] { return QStringList{QStringLiteral("screen.view")}; };
        port.registerAuth = [] { return ApiAuth::Device; };
        port.advertiseUnattended = [] { return false; };
        port.leaveAccount = [](QString, QString) -> QCoro::Task<> { co_return; };
        port.accountGone = [] {};
        return port;
    }

    static SignalingLinkPort linkPort() {
        SignalingLinkPort port;
        port.now = [] { return 1000ms; };
        port.liveSession = [] { return false; };
        port.message = [](std::optional<Json>, int) {};
        port.failed = [](const QString&) {};
        port.closed = [](int, int, const QString&) {};
        port.reconnect = [] {};
        return port;
    }

    PresenceFlowsPort flowsPort() {
        auto nothing = []() -> QCoro::Task<> { co_return; };
        return PresenceFlowsPort{
            .now = [] { return 1000ms; },
            .changed = [] {},
            .setError = [this](const QString& text) { error = text; },
            .setPreference = [](const QString&, const QVariant&) {},
            .clientInfo = [] { return Json::object(); },
            .hub = [this]() -> PresenceFlows& { return flows; },
            .tabs = [] { return QList<PresenceFlows*>(); },
            .eventsBusy = [] { return false; },
            .adoptHub = [] {},
            .signInBlocking = [this] { return signInBlocking; },
            .waitForSignIn = [this] { ++signInWaits; },
            .resumeAfterSignIn = [this] { ++signInResumes; },
            .signInRequired = [](bool) {},
            .loadStoredAccount = nothing,
            .loadAuthConfig = nothing,
            .signedIn = [] { return false; },
            .bindAccount = [] {},
            .advertiseUnattended = [] { return false; },
            .setAdvertised = [](bool) {},
            .blocked = [this](const QString& text) { identity.block(text); },
            .registrationStale = [] { return false; },
            .reRegister = nothing,
            .hasSession = [this] { return session; },
            .pending = [] { return false; },
            .ending = [this] { return ending; },
            .host = [] { return false; },
            .ownStopCode = [] { return QStringLiteral("controller_stopped"); },
            .end = [this](QString reason) -> QCoro::Task<> {
                ends << reason;
                co_return;
            },
            .endUnderWay = [](QString) -> QCoro::Task<> { co_return; },
            .heldSessionId = [this] { return heldId; },
            .canHold = [this](std::optional<int>) { return holdable; },
            .startHold =
                [this](std::optional<int> code) {
                    holdsStarted << QString::number(code.value_or(0));
                    heldId = QStringLiteral("s-1");
                },
            .holdingDisplay = [] { return QStringLiteral("Holding the session"); },
            .endHeld = nothing,
            .finishHold = [](std::optional<Json>) -> QCoro::Task<bool> { co_return true; },
            .liveTimers = [] { return false; },
            .peerInterrupted = [] { return false; },
            .retryPendingEndReport = nothing,
            .permissionsUnsynced = [] { return false; },
            .syncPermissions = nothing,
            .requestEchoLost = [] {},
            .takeRecentPeerDisconnect = [] { return std::optional<PeerDisconnect>(); },
            .hostNotice = [] { return QString(); },
            .setHostNotice = [](const QString&) {},
            .setEndReason = [](const QString&) {},
            .sessionId = [] { return QString(); },
            .answersAuthenticated = [](const Json&) { return false; },
            .updateHint = [](const Json&) {},
            .announcement = [](const Json*) {},
            .missed = [](const Json&) {},
            .wakeAuthenticated = [](const Json&) -> QCoro::Task<> { co_return; },
            .wakeOffline = [] {},
            .refresh = nothing,
        };
    }
};

TEST(PresenceFlows, AFailedConnectTellsWhatWentWrongAndWhetherItTriesAgain) {
    ensureApp();
    const QString blockedText = QStringLiteral("This desk is blocked. Write to support.");
    const struct Case {
        const char* name;
        QString endpoint;
        bool automatic;
        std::function<void(FakeDesk&)> registration;
        QString error;
        bool problemKept;
        bool retries;
        int signInWaits;
    } cases[] = {
        {"the service is unreachable, asked by the person", QStringLiteral("https://desk.example:8443"),
         false,
         [](FakeDesk&) { throw NetworkError(NetworkError::Kind::Unreachable, QStringLiteral("refused")); },
         QString(), true, true, 0},
        {"the service is busy", QStringLiteral("https://desk.example"), true,
         [](FakeDesk&) { throw ApiError(503, QStringLiteral("UNAVAILABLE"), QStringLiteral("Try later")); },
         QString(), true, true, 0},
        {"the service refuses the desk for good", QStringLiteral("https://desk.example"), false,
         [](FakeDesk&) { throw ApiError(400, QStringLiteral("BAD_REQUEST"), QStringLiteral("Bad name")); },
         QStringLiteral("Bad name"), false, false, 0},
        {"sign-in is required", QStringLiteral("https://desk.example"), false,
         [](FakeDesk&) {
             throw ApiError(401, QStringLiteral("SIGN_IN_REQUIRED"), QStringLiteral("Sign in"));
         },
         QString(), false, false, 1},
        {"the desk is blocked", QStringLiteral("https://desk.example"), false,
         [blockedText](FakeDesk& desk) {
             desk.identity.block(blockedText);
             throw ApiError(403, QStringLiteral("DEVICE_BLOCKED"), QStringLiteral("Blocked"));
         },
         blockedText, false, false, 0},
        {"an address that is not HTTPS", QStringLiteral("http://desk.example"), false, [](FakeDesk&) {},
         QStringLiteral("Use HTTPS, or HTTP on localhost for development"), false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesk desk;
        desk.identity.state().endpoint = c.endpoint;
        desk.registration = [&desk, &c] { c.registration(desk); };
        runTask(desk.flows.connect(c.automatic));

        EXPECT_EQ(desk.error, c.error);
        EXPECT_EQ(!desk.link.state().connectProblem.isEmpty(), c.problemKept);
        EXPECT_EQ(desk.link.timers().reconnectScheduled(), c.retries);
        EXPECT_EQ(desk.signInWaits, c.signInWaits);
        EXPECT_EQ(desk.signInResumes, c.signInWaits);
        EXPECT_FALSE(desk.link.state().connecting);
        EXPECT_FALSE(desk.link.state().online);
        desk.link.timers().stopReconnect();
    }
}

TEST(PresenceFlows, AnUnreachableServiceIsNamedWithItsHost) {
    ensureApp();
    FakeDesk desk;
    desk.identity.state().endpoint = QStringLiteral("https://desk.example:8443");
    desk.registration = [] {
        throw NetworkError(NetworkError::Kind::Unreachable, QStringLiteral("refused"));
    };
    runTask(desk.flows.connect(false));
    EXPECT_EQ(desk.link.state().connectProblem,
              QStringLiteral("Cannot reach the Corvane service at desk.example:8443. Check the address and "
                             "your connection."));
    desk.link.timers().stopReconnect();
}

TEST(PresenceFlows, ATabHoldsItsSessionThroughTheHubsLossOnlyWhenItMay) {
    ensureApp();
    const struct Case {
        const char* name;
        bool session;
        bool ending;
        std::optional<QString> heldId;
        bool holdable;
        bool mayHold;
        bool wasOnline;
        bool holdStarted;
        bool ended;
        QString display;
    } cases[] = {
        {"no session", false, false, std::nullopt, true, true, true, false, false, QStringLiteral("Offline")},
        {"a live session that can be held", true, false, std::nullopt, true, true, true, true, false,
         QStringLiteral("Holding the session")},
        {"a session held already", true, false, QStringLiteral("s-1"), false, true, false, false, false,
         QStringLiteral("Holding the session")},
        {"the hub may not hold (signed out, blocked, replaced)", true, false, std::nullopt, true, false, true,
         false, true, QStringLiteral("Offline")},
        {"the hub was not online", true, false, std::nullopt, true, true, false, false, true,
         QStringLiteral("Offline")},
        {"the session cannot be held", true, false, std::nullopt, false, true, true, false, true,
         QStringLiteral("Offline")},
        {"the session is ending anyway", true, true, std::nullopt, false, true, true, false, false,
         QStringLiteral("Offline")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesk tab;
        tab.link.state().online = true;
        tab.session = c.session;
        tab.ending = c.ending;
        tab.heldId = c.heldId;
        tab.holdable = c.holdable;
        tab.flows.hubLost(4000, c.mayHold, c.wasOnline, 900ms);

        EXPECT_FALSE(tab.link.state().online);
        EXPECT_EQ(tab.link.state().lastIncoming, std::optional(900ms));
        EXPECT_EQ(!tab.holdsStarted.isEmpty(), c.holdStarted);
        EXPECT_EQ(tab.ends, c.ended ? QStringList{QStringLiteral("connection_lost")} : QStringList());
        EXPECT_EQ(tab.link.state().display, c.display);
    }
}

}  // namespace presence_flows_test
