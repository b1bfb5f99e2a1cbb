// The signalling connection's clocks through their port: which heartbeat periods send, how a
// changed grace period reaches a running heartbeat, and the two reconnect back-offs.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "presence/link_timers.h"

using namespace std::chrono_literals;

// Named, not anonymous: the test program is built in unity batches.
namespace link_timers_test {

using corvane::LinkTimers;
using corvane::LinkTimersPort;

void ensureApp() {
    static int argc = 1;
    static char name[] = "link_timers_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        new QCoreApplication(argc, argv);
    }
}

struct FakeLink {
    bool live = false;
    int grace = 0;
    int heartbeats = 0;
    int reconnects = 0;
    std::vector<QString> expiries;

    LinkTimersPort port() {
        LinkTimersPort port;
        port.liveSession = [this] { return live; };
        port.graceSeconds = [this] { return grace; };
        port.sendHeartbeat = [this] { ++heartbeats; };
        port.watchdogExpired = [this](const QString& message) { expiries.push_back(message); };
        port.reconnectDue = [this] { ++reconnects; };
        return port;
    }
};

TEST(LinkTimers, IdlePeriodsSendOnlyEveryTenSecondsAndLiveOnesAlways) {
    ensureApp();
    const struct Case {
        int grace;
        bool live;
        int ticks;
        int sent;
    } cases[] = {
        {0, false, 6, 3},    // 5 s periods: every second one
        {10, false, 12, 2},  // 1.67 s periods: every sixth
        {10, true, 12, 12},
        {0, true, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.grace << (c.live ? " live" : " idle"));
        FakeLink link;
        link.grace = c.grace;
        link.live = c.live;
        LinkTimers timers(link.port());
        timers.armHeartbeat();
        for (int i = 0; i < c.ticks; ++i) {
            timers.heartbeatTick();
        }
        EXPECT_EQ(link.heartbeats, c.sent);
    }
}

TEST(LinkTimers, ANewGracePeriodRestartsARunningHeartbeatAndItsIdleCount) {
    ensureApp();
    FakeLink link;
    LinkTimers timers(link.port());
    timers.followHeartbeatPeriod();  // not running: stays off
    timers.heartbeatTick();          // idle tick 1 of 2
    EXPECT_EQ(link.heartbeats, 0);

    timers.armHeartbeat();
    timers.heartbeatTick();
    link.grace = 10;
    timers.followHeartbeatPeriod();  // 5 s → 1.67 s: the count starts again at 0
    for (int i = 0; i < 5; ++i) {
        timers.heartbeatTick();
    }
    EXPECT_EQ(link.heartbeats, 0);
    timers.heartbeatTick();
    EXPECT_EQ(link.heartbeats, 1);
    EXPECT_EQ(timers.watchdogLimit(), 30000ms);
    link.live = true;
    EXPECT_EQ(timers.watchdogLimit(), 5000ms);
}

TEST(LinkTimers, ReconnectsBackOffAndAHeldSessionCountsItsOwnAttempts) {
    ensureApp();
    FakeLink link;
    LinkTimers timers(link.port());
    EXPECT_FALSE(timers.reconnectScheduled());
    for (int i = 0; i < 6; ++i) {
        timers.scheduleReconnect(false);
        EXPECT_TRUE(timers.reconnectScheduled());
    }
    EXPECT_EQ(timers.reconnectAttempts(), 6);
    timers.scheduleReconnect(true);
    timers.scheduleReconnect(true);
    EXPECT_EQ(timers.holdAttempts(), 2);
    EXPECT_EQ(timers.reconnectAttempts(), 6);
    timers.stopReconnect();
    EXPECT_FALSE(timers.reconnectScheduled());
    timers.resetReconnectAttempts();
    timers.scheduleReconnect(false);
    EXPECT_EQ(timers.reconnectAttempts(), 1);
    EXPECT_EQ(link.reconnects, 0);
}

TEST(LinkTimers, TheWatchdogCountsFromTheLastMessageAndNamesWhatTimedOut) {
    ensureApp();
    FakeLink link;
    LinkTimers timers(link.port());
    timers.armWatchdog(30000ms);  // the limit passed already: it fires at the next turn
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(link.expiries.size(), 1u);
    EXPECT_EQ(link.expiries.back(), QStringLiteral("Signaling timed out"));
    timers.armAuthWatchdog();
    timers.stopBeating();
    QCoreApplication::processEvents();
    EXPECT_EQ(link.expiries.size(), 1u);
}

}  // namespace link_timers_test
