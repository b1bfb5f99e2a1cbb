// The session slot on its own, through its port on a manual clock: what it says of the session in
// either role, the answer window, the ended sessions it remembers, the waits before asking a desk
// again, and the refusals a new run takes from the service's history.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "corvane/testing/print_qstring.h"
#include "session_slot/session_slot.h"

using namespace corvane;
using namespace std::chrono_literals;
using J = nlohmann::ordered_json;

namespace {

const QString kSelf = QStringLiteral("dev-self");

class SessionSlotTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "session_slot_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QCoreApplication(argc, argv);
        }
    }

    SlotPort port() {
        SlotPort port;
        port.deviceId = [] { return kSelf; };
        port.deskName = [](const QString&) { return std::optional<QString>(QStringLiteral("Office")); };
        port.waitEnded = [this] { ++waitsEnded; };
        port.requestExpired = [this] { ++expired; };
        port.changed = [this] { ++changes; };
        return port;
    }

    ManualClock clock;
    int waitsEnded = 0;
    int expired = 0;
    int changes = 0;
    SessionSlot slot{clock, port()};
};

TEST_F(SessionSlotTest, EachSideNamesItsPartnerAndItsOwnStop) {
    struct Case {
        const char* label;
        J session;
        bool ownRequestPending;
        QString role, peer, target, stop;
    };
    const J hostName = {{"id", "s1"},
                        {"state", "connected"},
                        {"hostDeviceId", "other"},
                        {"hostName", "Office PC"},
                        {"hostPublicId", "123456789"}};
    const Case cases[] = {
        {"controller, live", hostName, false, "controller", "Office PC", "Office PC (123 456 789)",
         "controller_stopped"},
        {"controller, requested", J{{"id", "s1"}, {"state", "requested"}, {"hostDeviceId", "other"}}, false,
         "controller", "Host", "Host", "request_cancelled"},
        {"controller, own request unseen", hostName, true, "controller", "Office PC",
         "Office PC (123 456 789)", "request_cancelled"},
        {"host",
         J{{"id", "s1"},
           {"state", "connected"},
           {"hostDeviceId", kSelf.toStdString()},
           {"controllerName", 7}},
         false, "host", "Controller", "Controller", "host_stopped"},
    };
    for (const Case& c : cases) {
        slot.session = c.session;
        slot.ownRequestPending =
            c.ownRequestPending ? std::optional<QString>(QStringLiteral("r")) : std::nullopt;
        EXPECT_EQ(slot.viewerRole(), c.role) << c.label;
        EXPECT_EQ(slot.peerName(), c.peer) << c.label;
        EXPECT_EQ(slot.requestTarget(), c.target) << c.label;
        EXPECT_EQ(slot.ownStopCode(), c.stop) << c.label;
    }
    slot.session.reset();
    EXPECT_EQ(slot.viewerRole(), QString());
    EXPECT_EQ(slot.epoch(), 0);
    EXPECT_TRUE(slot.capabilities().isEmpty());
}

TEST_F(SessionSlotTest, TheAnswerWindowIsTheServicesWhenItIsSane) {
    const auto window = [](const char* created, const char* expires) {
        return SessionSlot::requestWindow(J{{"createdAt", created}, {"expiresAt", expires}});
    };
    EXPECT_EQ(window("2026-01-01T10:00:00.000Z", "2026-01-01T10:00:30.000Z"), 30s);
    EXPECT_EQ(window("2026-01-01T10:00:00Z", "2026-01-01T10:10:00Z"), 600s);
    EXPECT_EQ(window("2026-01-01T10:00:00Z", "2026-01-01T10:10:01Z"), 60s) << "over ten minutes";
    EXPECT_EQ(window("2026-01-01T10:00:00Z", "2026-01-01T10:00:00Z"), 60s) << "no window";
    EXPECT_EQ(window("2026-01-01T10:00:30Z", "2026-01-01T10:00:00Z"), 60s) << "backwards";
    EXPECT_EQ(window("yesterday", "2026-01-01T10:00:00Z"), 60s);
    EXPECT_EQ(SessionSlot::requestWindow(J::object()), 60s);
}

TEST_F(SessionSlotTest, NoSessionIdCanChangeThePath) {
    EXPECT_EQ(SessionSlot::sessionPath(QStringLiteral("../a b?c"), "end"), "/v1/sessions/..%2Fa%20b%3Fc/end");
}

TEST_F(SessionSlotTest, TheRequestedSetFallsBackToTheGrantedOne) {
    slot.session = J{{"capabilities", {"chat"}}};
    EXPECT_EQ(slot.requestedCapabilities(), QSet<QString>{QStringLiteral("chat")});
    (*slot.session)["requestedCapabilities"] = J::array();
    EXPECT_TRUE(slot.requestedCapabilities().isEmpty()) << "an empty request is a request";
}

TEST_F(SessionSlotTest, OnlyTheLatestEndedSessionsAreRemembered) {
    for (int i = 0; i < 65; ++i) {
        slot.noteEnded(QString::number(i));
    }
    EXPECT_FALSE(slot.endedBefore(QStringLiteral("0")));
    EXPECT_TRUE(slot.endedBefore(QStringLiteral("1")));
    slot.noteEnded(QStringLiteral("1"));  // noted again: now the newest
    slot.noteEnded(QStringLiteral("65"));
    EXPECT_TRUE(slot.endedBefore(QStringLiteral("1")));
    EXPECT_FALSE(slot.endedBefore(QStringLiteral("2")));
}

TEST_F(SessionSlotTest, OnlyTheAwaitedEchoEndsTheWaitForIt) {
    slot.awaitOwnRequest(QStringLiteral("s1"));
    slot.ownRequestSeen(QStringLiteral("s2"));
    EXPECT_EQ(slot.ownRequestPending, QStringLiteral("s1"));
    EXPECT_EQ(changes, 0);
    slot.ownRequestSeen(QStringLiteral("s1"));
    EXPECT_FALSE(slot.ownRequestPending);
    EXPECT_EQ(changes, 1);
    slot.ownRequestSeen(QStringLiteral("s1"));
    EXPECT_EQ(changes, 1) << "nothing awaited, nothing changed";
}

TEST_F(SessionSlotTest, AnEndedWaitFreesTheLastTargetOnlyWhileNothingRuns) {
    struct Case {
        const char* label;
        bool session;
        bool requesting;
        QString target;
        int freed;
    };
    const Case cases[] = {
        {"idle", false, false, QStringLiteral("123456789"), 1},
        {"a session runs", true, false, QStringLiteral("123456789"), 0},
        {"a request is on its way", false, true, QStringLiteral("123456789"), 0},
        {"another desk", false, false, QStringLiteral("987654321"), 0},
    };
    for (const Case& c : cases) {
        ManualClock at;
        SessionSlot one(at, port());
        waitsEnded = 0;
        one.refusals.addCooldown(QStringLiteral("123456789"), OwnRefusal::Request, at.now() + 30s, false);
        one.session = c.session ? std::optional<J>(J::object()) : std::nullopt;
        one.requesting = c.requesting;
        one.lastTarget = c.target;
        at.advance(29s);
        one.pruneWaits();
        EXPECT_EQ(waitsEnded, 0) << c.label;
        ASSERT_TRUE(one.waitFor(QStringLiteral("123456789"), false)) << c.label;
        at.advance(1s);
        one.pruneWaits();
        EXPECT_EQ(waitsEnded, c.freed) << c.label;
        EXPECT_FALSE(one.waitFor(QStringLiteral("123456789"), false)) << c.label;
    }
}

TEST_F(SessionSlotTest, RecentRefusalsOfThisDeskComeBackFromTheHistory) {
    clock.advance(2h);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto iso = [&](int secondsAgo) {
        return now.addSecs(-secondsAgo).toString(Qt::ISODateWithMs).toStdString();
    };
    const J history = J::array({
        // declined by the host a minute ago
        {{"id", "a"},
         {"controllerDeviceId", kSelf.toStdString()},
         {"hostPublicId", "111111111"},
         {"createdAt", iso(70)},
         {"endedAt", iso(60)},
         {"endedBy", "host"},
         {"reason", "host_rejected"}},
        // the same, but over an hour ago
        {{"id", "b"},
         {"controllerDeviceId", kSelf.toStdString()},
         {"hostPublicId", "222222222"},
         {"createdAt", iso(3700)},
         {"endedAt", iso(3600)},
         {"endedBy", "host"},
         {"reason", "host_rejected"}},
        // another desk's request
        {{"id", "c"},
         {"controllerDeviceId", "other"},
         {"hostPublicId", "333333333"},
         {"createdAt", iso(70)},
         {"endedAt", iso(60)},
         {"endedBy", "host"},
         {"reason", "host_rejected"}},
        "not an entry",
    });
    slot.refusalsFromHistory(history);
    EXPECT_EQ(slot.refusals.ownRefusal(QStringLiteral("111111111")), OwnRefusal::Request);
    EXPECT_EQ(slot.refusals.ownRefusal(QStringLiteral("222222222")), OwnRefusal::None);
    EXPECT_EQ(slot.refusals.ownRefusal(QStringLiteral("333333333")), OwnRefusal::None);
    EXPECT_TRUE(slot.refusals.seen(QStringLiteral("a")));
}

TEST_F(SessionSlotTest, TheSetFollowsTheServiceButAHostKeepsOnlyWhatItGranted) {
    struct Case {
        const char* label;
        bool hosting;
        J message;
        std::optional<QStringList> previous;
        QStringList now;
        int epoch;
    };
    const Case cases[] = {
        {"host: the service cannot widen",
         true,
         J{{"sessionId", "s1"}, {"capabilities", {"chat", "files.send"}}, {"permissionEpoch", 3}},
         QStringList{"chat", "screen.view"},
         {"chat"},
         3},
        {"controller: taken as sent",
         false,
         J{{"sessionId", "s1"}, {"capabilities", {"chat", "files.send"}}},
         QStringList{"chat", "screen.view"},
         {"chat", "files.send"},
         1},
        {"another session",
         false,
         J{{"sessionId", "s2"}, {"capabilities", J::array()}},
         std::nullopt,
         {"chat", "screen.view"},
         1},
        {"an epoch that is no integer",
         false,
         J{{"sessionId", "s1"}, {"permissionEpoch", 2.5}},
         QStringList{"chat", "screen.view"},
         {},
         1},
    };
    for (const Case& c : cases) {
        slot.session = J{{"id", "s1"},
                         {"state", "connected"},
                         {"hostDeviceId", c.hosting ? kSelf.toStdString() : "other"},
                         {"capabilities", {"chat", "screen.view"}},
                         {"permissionEpoch", 1}};
        slot.record = SessionRecord::of(*slot.session);
        slot.record->granted = {QStringLiteral("chat"), QStringLiteral("screen.view")};
        EXPECT_EQ(slot.takePermissions(c.message), c.previous) << c.label;
        EXPECT_EQ(stringsOf(*slot.session, "capabilities"), c.now) << c.label;
        EXPECT_EQ(slot.epoch(), c.epoch) << c.label;
    }
}

TEST_F(SessionSlotTest, AHintOnlyNarrowsTheControllersSet) {
    const auto live = [&](bool hosting, const char* state) {
        slot.session = J{{"id", "s1"},
                         {"state", state},
                         {"hostDeviceId", hosting ? kSelf.toStdString() : "other"},
                         {"capabilities", {"chat", "input.control"}},
                         {"permissionEpoch", 2}};
    };
    const J hint = {{"v", 1}, {"type", "permission"}, {"permissionEpoch", 2}, {"capabilities", {"chat"}}};
    live(true, "connected");
    EXPECT_FALSE(slot.takeHint(hint)) << "the host gives hints, it takes none";
    live(false, "requested");
    EXPECT_FALSE(slot.takeHint(hint)) << "nothing is granted before acceptance";
    live(false, "connected");
    EXPECT_EQ(slot.takeHint(hint), (QStringList{"chat", "input.control"}));
    EXPECT_EQ(slot.capabilities(), QSet<QString>{QStringLiteral("chat")});
    EXPECT_FALSE(slot.takeHint(hint)) << "removing nothing more";

    EXPECT_FALSE(slot.narrow({QStringLiteral("chat")})) << "only a host narrows its own set";
    live(true, "connected");
    EXPECT_EQ(slot.narrow({QStringLiteral("input.control"), QStringLiteral("files.send")}),
              (QStringList{"chat", "input.control"}));
    EXPECT_EQ(slot.capabilities(), QSet<QString>{QStringLiteral("chat")});
}

TEST_F(SessionSlotTest, OnlyTheLatestStopsOfAPartnerAreKept) {
    for (int i = 0; i < 40; ++i) {
        slot.keepForwardedEnd(QString::number(i), {i, QStringLiteral("host_stopped"), false, {}, {}});
    }
    ASSERT_EQ(slot.forwardedEnds.size(), 16) << "a partner cannot make this desk keep more";
    EXPECT_EQ(slot.forwardedEnds.first().first, QStringLiteral("24"));
    EXPECT_EQ(slot.forwardedEnds.last().first, QStringLiteral("39"));
}

}  // namespace
