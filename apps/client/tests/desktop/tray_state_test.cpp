// The tray state from the facts of the hub, its satellites and the unattended policy, and the
// tray channel's sender against a stand-in runner.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include "core/errors.h"

#include "desktop/desktop_tray.h"
#include "desktop/tray_state.h"
#include "core/next_signal.h"

namespace corvane {
namespace {

TrayClientFacts hosting(const QString& peer) {
    return {.hasSession = true, .host = true, .peer = peer};
}
TrayClientFacts controlling(const QString& peer) {
    return {.hasSession = true, .canControl = true, .peer = peer};
}

TEST(TrayState, SessionLinesAndFlags) {
    struct Case {
        const char* name;
        TrayClientFacts hub;
        QList<TrayClientFacts> satellites;
        QString session;
        bool canEnd, canHide, endOnClose;
    };
    TrayClientFacts request = hosting("Ana");
    request.pending = true;
    TrayClientFacts outgoing = controlling("Ben");
    outgoing.pending = true;
    TrayClientFacts held = hosting("Ana");
    held.held = true;
    TrayClientFacts unattended = hosting("Ana");
    unattended.unattendedSession = true;
    TrayClientFacts signingIn = controlling("Ben");
    signingIn.awaitingAuth = true;
    TrayClientFacts viewing = controlling("Ben");
    viewing.canControl = false;
    TrayClientFacts idleWithOffer;
    idleWithOffer.offerWaiting = true;
    TrayClientFacts hubIdleOffer;
    hubIdleOffer.offerWaiting = true;
    TrayClientFacts hostingWithOffer = hosting("Ana");
    hostingWithOffer.offerWaiting = true;
    const Case cases[] = {
        {"nothing", {}, {}, "No session", false, true, false},
        {"hosting and a satellite controlling",
         hosting("Ana"),
         {controlling("Ben")},
         "Session active: Ana (+1 more)",
         true,
         false,
         true},
        {"a request to this desk", request, {}, "Request from Ana", false, true, false},
        {"a request from this desk", outgoing, {}, "Connecting to Ben", false, false, true},
        {"held", held, {}, "Session continues — reconnecting to the service…", true, false, false},
        {"unattended", unattended, {}, "Unattended session: Ana", true, false, false},
        {"signing in", signingIn, {}, "Signing in to Ben", true, false, true},
        {"viewing", viewing, {}, "Viewing Ben", true, false, true},
        {"satellites only, one waiting",
         {},
         {outgoing, controlling("Cy"), controlling("Di")},
         "Connecting to Ben (+2 more)",
         true,
         false,
         true},
        {"an offer on a satellite without a session",
         {},
         {idleWithOffer},
         "No session · File offer waiting",
         false,
         true,
         false},
        {"an offer on the hub without a session does not count",
         hubIdleOffer,
         {},
         "No session",
         false,
         true,
         false},
        {"an offer on the hub's session",
         hostingWithOffer,
         {},
         "Session active: Ana · File offer waiting",
         true,
         false,
         false},
    };
    for (const Case& c : cases) {
        const TrayState state = trayStateOf({}, c.hub, c.satellites);
        EXPECT_EQ(state.session, c.session) << c.name;
        EXPECT_EQ(state.canEnd, c.canEnd) << c.name;
        EXPECT_EQ(state.canHide, c.canHide) << c.name;
        EXPECT_EQ(state.endOnClose, c.endOnClose) << c.name;
    }
}

TEST(TrayState, UnattendedLineAndAction) {
    struct Case {
        TrayUnattendedFacts facts;
        QString line, action, label;
    };
    const Case cases[] = {
        {{}, "Unattended access: Off", "", ""},
        {{.enabled = false, .paused = true}, "Unattended access: Off", "", ""},
        {{.enabled = true, .paused = true}, "Unattended access: Paused", "resume", "Open Corvane to resume"},
        {{.enabled = true},
         "Unattended access: On (no device or password yet)",
         "pause",
         "Pause unattended access"},
        {{.enabled = true, .hasMethod = true},
         "Unattended access: On · not offered on this service",
         "pause",
         "Pause unattended access"},
        {{.enabled = true, .hasMethod = true, .advertised = true},
         "Unattended access: On · offline",
         "pause",
         "Pause unattended access"},
        {{.enabled = true, .hasMethod = true, .advertised = true, .online = true},
         "Unattended access: On",
         "pause",
         "Pause unattended access"},
    };
    for (const Case& c : cases) {
        const TrayState state = trayStateOf(c.facts, {}, {});
        EXPECT_EQ(state.unattended, c.line);
        EXPECT_EQ(state.action, c.action) << c.line.toStdString();
        EXPECT_EQ(state.actionLabel, c.label) << c.line.toStdString();
        EXPECT_EQ(state.keepRunning, c.facts.enabled) << c.line.toStdString();
    }
}

TEST(TrayState, MapHasTheEightKeys) {
    const QVariantMap map = trayStateOf({.enabled = true}, hosting("Ana"), {}).toMap();
    EXPECT_EQ(map.keys(), (QStringList{"action", "actionLabel", "canEnd", "canHide", "endOnClose",
                                       "keepRunning", "session", "unattended"}));
    EXPECT_EQ(map.value("keepRunning"), QVariant(true));
    EXPECT_EQ(map.value("canHide"), QVariant(false));
}

TEST(DesktopTray, SendsInitThenOnlyChangedStates) {
    MethodChannel channel(QStringLiteral("com.corvane/tray"));
    QStringList sent;
    channel.setRunnerHandler([&](const QString& method, const QVariant& arguments) {
        sent << method + QLatin1Char(' ') + arguments.toMap().value(QStringLiteral("session")).toString() +
                    arguments.toMap().value(QStringLiteral("title")).toString();
        return method == QLatin1String("init") ? ChannelReply::error("X", "no tray")
                                               : ChannelReply::success();
    });
    TrayClientFacts hub;
    DesktopTray tray([&] { return trayStateOf({}, hub, {}); }, &channel);
    tray.start();
    tray.refresh();  // nothing the tray shows changed
    hub = hosting("Ana");
    tray.refresh();
    tray.refresh();
    EXPECT_EQ(sent, (QStringList{"init Corvane", "update No session", "update Session active: Ana"}));
    EXPECT_EQ(channel.callApp(QStringLiteral("hostChanged"), true).kind, ChannelReply::Kind::success);
    EXPECT_EQ(channel.callApp(QStringLiteral("bogus")).kind, ChannelReply::Kind::notImplemented);
}

TEST(DesktopTray, CloseMessagesFromTheRunner) {
    MethodChannel channel(QStringLiteral("com.corvane/tray"));
    TrayClientFacts hub = hosting("Ana");
    DesktopTray tray([&] { return trayStateOf({}, hub, {}); }, &channel);
    QStringList done;
    tray.onCloseKept = [&] { done << "kept"; };
    tray.onCloseEndsSession = [&] { done << "end"; };
    tray.start();
    EXPECT_TRUE(channel.callApp(QStringLiteral("closeKept")).ok());
    // Hosting only: the close does not end the hosted session.
    EXPECT_EQ(channel.callApp(QStringLiteral("closeEndsSession")).value, QVariant(true));
    hub = controlling("Ben");
    EXPECT_EQ(channel.callApp(QStringLiteral("closeEndsSession")).value, QVariant(true));
    EXPECT_EQ(done, (QStringList{"kept", "end"}));
}

// The runner's own calls that need an event loop: "quit" and "closing" wait for their work.
class DesktopTrayCalls : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "desktop_channels_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QCoreApplication(argc, argv);
        }
    }

    DesktopTrayCalls() { tray.start(); }

    MethodChannel channel{QStringLiteral("com.corvane/tray")};
    DesktopTray tray{[] { return TrayState{}; }, &channel};
};

// Finishes once the event loop has run `ms` milliseconds on.
QCoro::Task<> later(QStringList& done, QString what, int ms) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    NextSignal next(&timer, &QTimer::timeout);
    co_await next.arrival();
    done << what;
}

TEST_F(DesktopTrayCalls, QuitAndClosingAnswerTrueOnceTheirWorkIsDone) {
    QStringList done;
    tray.onQuit = [&] { return later(done, "sessions ended", 20); };
    tray.onClosing = [&] { return later(done, "closed for exit", 20); };
    EXPECT_EQ(channel.callApp(QStringLiteral("quit")).value, QVariant(true));
    EXPECT_EQ(done, QStringList{"sessions ended"});
    EXPECT_EQ(channel.callApp(QStringLiteral("closing")).value, QVariant(true));
    EXPECT_EQ(done, (QStringList{"sessions ended", "closed for exit"}));
    // A failing end still lets the program quit.
    tray.onQuit = []() -> QCoro::Task<> {
        throw StateError(QStringLiteral("no"));
        co_return;
    };
    EXPECT_EQ(channel.callApp(QStringLiteral("quit")).value, QVariant(true));
}

TEST_F(DesktopTrayCalls, QuitStopsWaitingForAHangingEndAtItsLimit) {
    QObject never;
    tray.quitWait = std::chrono::milliseconds(50);
    tray.onQuit = [&]() -> QCoro::Task<> {
        NextSignal next(&never, &QObject::objectNameChanged);
        co_await next.arrival();
    };
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(channel.callApp(QStringLiteral("quit")).value, QVariant(true));
    EXPECT_GE(clock.elapsed(), 50);
    never.setObjectName(QStringLiteral("let the hanging end finish"));
}

TEST_F(DesktopTrayCalls, Actions) {
    QStringList done;
    tray.showSettings = [&] { done << "settings"; };
    tray.onEndSessions = [&]() -> QCoro::Task<> {
        done << "end sessions";
        co_return;
    };
    const auto act = [&](const QVariant& argument) {
        done.clear();
        const ChannelReply reply = channel.callApp(QStringLiteral("action"), argument);
        EXPECT_TRUE(reply.ok());
        EXPECT_FALSE(reply.value.isValid());
        return done;
    };
    // Without a way to pause, the settings come up.
    EXPECT_EQ(act(QStringLiteral("pause")), QStringList{"settings"});
    tray.onPause = [&]() -> QCoro::Task<> {
        done << "paused";
        co_return;
    };
    EXPECT_EQ(act(QStringLiteral("pause")), QStringList{"paused"});
    tray.onPause = [&]() -> QCoro::Task<> {
        throw StateError(QStringLiteral("Unattended access is off"));
        co_return;
    };
    EXPECT_EQ(act(QStringLiteral("pause")), QStringList{"settings"});
    EXPECT_EQ(act(QStringLiteral("resume")), QStringList{"settings"});
    EXPECT_EQ(act(QStringLiteral("endSession")), QStringList{"end sessions"});
    EXPECT_EQ(act(QStringLiteral("reboot")), QStringList{});
    EXPECT_EQ(act(QVariantMap{{QStringLiteral("action"), QStringLiteral("pause")}}), QStringList{});
}

TEST(DesktopTray, WithoutARunnerNothingFails) {
    DesktopTray tray([] { return TrayState{}; }, nullptr);
    tray.start();
    tray.refresh();
}

}  // namespace
}  // namespace corvane
