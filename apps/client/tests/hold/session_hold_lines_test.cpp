// The hold of a session on its own, through its port on a manual clock: the status lines and their
// countdowns, what the partner is told, the expiry of the hold, and the ticker that keeps the lines
// fresh only while one of them can change by itself.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "corvane/testing/print_qstring.h"
#include "hold/session_hold.h"

using namespace corvane;
using namespace std::chrono_literals;
using J = nlohmann::ordered_json;

namespace {

const QString kLost =
    QStringLiteral("Lost the connection to the Corvane service. The session continues while it reconnects.");

class SessionHoldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "session_hold_lines_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QCoreApplication(argc, argv);
        }
    }

    HoldPort port() {
        HoldPort port;
        port.hasSession = [this] { return hasSession; };
        port.live = [this] { return hasSession && !pending; };
        port.hosting = [this] { return hosting; };
        port.partnerName = [] { return std::optional<QString>(QStringLiteral("Ada")); };
        port.peerInterrupted = [this] { return interrupted; };
        port.sendControl = [this](const J& message) { sent.push_back(message.value("state", "")); };
        port.expired = [this](const QString& id) { expired.push_back(id); };
        port.changed = [this] { ++changes; };
        return port;
    }

    ManualClock clock;
    bool hasSession = true;
    bool pending = false;
    bool hosting = false;
    bool interrupted = false;
    std::vector<std::string> sent;
    std::vector<QString> expired;
    int changes = 0;
    SessionHold hold{clock, port()};
};

TEST_F(SessionHoldTest, TheHoldLineCountsDownOnlyInItsLastTenSeconds) {
    struct Case {
        bool hosting;
        std::chrono::milliseconds elapsed;
        QString line;
    };
    const QString hostPart = QStringLiteral(" Sharing continues. Stop ends the session now.");
    const auto countdown = [](int seconds) {
        return QStringLiteral(" If the service isn't back in %1 s, the session ends.").arg(seconds);
    };
    const Case cases[] = {
        {false, 0ms, kLost},
        {false, 19999ms, kLost},  // 10.001 s left rounds up to 11
        {false, 20s, kLost + countdown(10)},
        {false, 29001ms, kLost + countdown(1)},
        {true, 0ms, kLost + hostPart},
        {true, 25s, kLost + hostPart + countdown(5)},
        {false, 30s, kLost},  // overdue: nothing below zero
    };
    for (const Case& c : cases) {
        ManualClock at;
        at.advance(1h);
        SessionHold one(at, port());
        hosting = c.hosting;
        one.start(QStringLiteral("s1"), false, at.now() + 30s);
        at.advance(c.elapsed);
        EXPECT_EQ(one.holdLine(), c.line) << c.hosting << " " << c.elapsed.count();
    }
    hasSession = false;
    hold.start(QStringLiteral("s1"), false, clock.now() + 30s);
    EXPECT_FALSE(hold.holdLine()) << "no line without a session";
}

TEST_F(SessionHoldTest, AServiceRestartHasItsOwnLine) {
    hold.start(QStringLiteral("s1"), true, clock.now() + 30s);
    EXPECT_TRUE(hold.holdingDisplay().contains(QStringLiteral("restarting")));
    hold.clear();
    EXPECT_EQ(hold.holdingDisplay(), kLost);
    EXPECT_FALSE(hold.heldSessionId());
}

TEST_F(SessionHoldTest, ThePartnerIsToldOfTheHoldAndOfTheResume) {
    hold.start(QStringLiteral("s1"), false, clock.now() + 30s);
    hold.clear();
    hold.resumed(std::nullopt);
    EXPECT_EQ(sent, (std::vector<std::string>{"lost", "back"}));
    EXPECT_TRUE(hold.reconnectedRecently());
    clock.advance(3s);
    EXPECT_FALSE(hold.reconnectedRecently());
}

TEST_F(SessionHoldTest, AnAwayPartnerIsShownAfterThreeSecondsAndNotWhileThisDeskHolds) {
    hold.partnerAwayFor(QStringLiteral("host"), 20s);
    EXPECT_FALSE(hold.partnerAwayLine()) << "a short loss is not shown";
    clock.advance(3s);
    const auto line = hold.partnerAwayLine();
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->contains(QStringLiteral("Ada")));
    EXPECT_FALSE(line->contains(QStringLiteral("ends in"))) << "no countdown with 17 s left";
    clock.advance(8s);
    EXPECT_EQ(hold.partnerAwayLine(), *line + QStringLiteral(" The session ends in 9 s if it isn't back."));

    interrupted = true;
    EXPECT_FALSE(hold.partnerAwayLine());
    interrupted = false;
    pending = true;
    EXPECT_FALSE(hold.partnerAwayLine());
    pending = false;
    hold.start(QStringLiteral("s1"), false, clock.now() + 30s);
    EXPECT_FALSE(hold.partnerAwayLine());
    hold.clear();
    hold.partnerBack();
    EXPECT_FALSE(hold.partnerAwayLine());
    EXPECT_FALSE(hold.partnerLost());
}

TEST_F(SessionHoldTest, ThePartnersOwnWordCountsFromItsFirstLoss) {
    hold.partnerSignaling(J{{"type", "signaling"}, {"state", "lost"}});
    clock.advance(2s);
    hold.partnerSignaling(J{{"type", "signaling"}, {"state", "lost"}});
    EXPECT_TRUE(hold.partnerLost());
    EXPECT_FALSE(hold.partnerAwayReported()) << "only the service reports an absence";
    clock.advance(1s);
    EXPECT_TRUE(hold.partnerAwayLine()) << "three seconds since the first word";
    hold.partnerSignaling(J{{"type", "signaling"}, {"state", "back"}});
    EXPECT_FALSE(hold.partnerAwayLine());
    hold.partnerSignaling(J{{"type", "signaling"}, {"state", "other"}});
    EXPECT_FALSE(hold.partnerLost());
    EXPECT_EQ(changes, 4) << "every word of the partner notifies";
}

TEST_F(SessionHoldTest, TheTickEndsAnOverdueHoldAndNotifiesOnlyWhenALineChanged) {
    hold.start(QStringLiteral("s1"), false, clock.now() + 30s);
    hold.lineTick();
    EXPECT_EQ(changes, 1) << "the first look sets the lines";
    hold.lineTick();
    EXPECT_EQ(changes, 1) << "nothing changed";
    clock.advance(25s);
    hold.lineTick();
    EXPECT_EQ(changes, 2) << "the countdown appeared";
    EXPECT_TRUE(expired.empty());
    clock.advance(5s);
    hold.lineTick();
    EXPECT_EQ(expired, std::vector<QString>{QStringLiteral("s1")});
}

TEST_F(SessionHoldTest, TheHoldTimerEndsTheHeldSession) {
    hold.start(QStringLiteral("s1"), false, clock.now());
    QCoreApplication::processEvents();
    for (int i = 0; i < 50 && expired.empty(); ++i) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    EXPECT_EQ(expired, std::vector<QString>{QStringLiteral("s1")});
}

}  // namespace
