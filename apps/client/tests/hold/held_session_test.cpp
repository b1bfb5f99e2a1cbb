// A held session on its own, through its port with fakes: what the service's answer to the claim
// does to the session (resumed with the host's grant kept, over, or ended for safety).
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "hold/held_session.h"
#include "hold/session_hold.h"
#include "session_slot/session_slot.h"

using namespace corvane;
using corvane::testing::runTask;
using J = nlohmann::ordered_json;

namespace {

const QString kHoldingDesk = QStringLiteral("dev-self");

class HeldSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "held_session_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QCoreApplication(argc, argv);
        }
    }

    SlotPort slotPort() {
        SlotPort port;
        port.deviceId = [] { return kHoldingDesk; };
        port.deskName = [](const QString&) { return std::optional<QString>(); };
        port.waitEnded = [] {};
        port.requestExpired = [] {};
        port.changed = [] {};
        return port;
    }

    HoldPort holdPort() {
        HoldPort port;
        port.hasSession = [this] { return slot.session.has_value(); };
        port.live = [this] { return slot.session.has_value(); };
        port.hosting = [this] { return slot.host(); };
        port.partnerName = [] { return std::optional<QString>(); };
        port.peerInterrupted = [] { return false; };
        port.sendControl = [](const J&) {};
        port.expired = [](const QString&) {};
        port.changed = [] {};
        return port;
    }

    HeldSessionPort heldPort() {
        return HeldSessionPort{
            .resumeOffered = [] { return true; },
            .graceSeconds = [] { return 20; },
            .stayOffline = [] { return false; },
            .deviceBlocked = [] { return false; },
            .online = [] { return true; },
            .lastIncoming = [] { return std::optional<std::chrono::milliseconds>(); },
            .peerConnected = [] { return true; },
            .resetHoldAttempts = [] {},
            .setDisplay = [](const QString&) {},
            .end = [this](QString reason, EndOptions options) -> QCoro::Task<> {
                ended = reason;
                endedRemotely = options.remote;
                slot.session.reset();
                co_return;
            },
            .tampered = [this]() -> QCoro::Task<> {
                tampered = true;
                co_return;
            },
            .permissionsChanged = [] {},
            .syncPermissions = [this]() -> QCoro::Task<> {
                ++syncs;
                co_return;
            },
            .applyPermissions = [this](const J& message) { slot.takePermissions(message); },
            .changed = [] {},
        };
    }

    // Hosting s1 with the grant the host chose, held since the link dropped.
    void holdHostedSession() {
        slot.session = J{{"id", "s1"},
                         {"state", "connected"},
                         {"hostDeviceId", kHoldingDesk.toStdString()},
                         {"controllerDeviceId", "dev-ctl"},
                         {"permissionEpoch", 2},
                         {"capabilities", {"screen.view", "chat"}}};
        slot.record = SessionRecord::of(*slot.session);
        slot.record->granted = {"screen.view", "chat"};
        held.startHold(std::nullopt);
    }

    static J resumed(J capabilities, int epoch, const char* id = "s1") {
        return J{{"resumed", true},
                 {"sessionId", id},
                 {"session",
                  {{"id", id},
                   {"hostDeviceId", kHoldingDesk.toStdString()},
                   {"controllerDeviceId", "dev-ctl"},
                   {"permissionEpoch", epoch},
                   {"capabilities", capabilities}}}};
    }

    ManualClock clock;
    SessionSlot slot{clock, slotPort()};
    SessionHold hold{clock, holdPort()};
    HeldSession held{slot, hold, clock, heldPort()};
    std::optional<QString> ended;
    bool endedRemotely = false;
    bool tampered = false;
    int syncs = 0;
};

TEST_F(HeldSessionTest, TheServicesAnswerDecidesWhetherTheHeldSessionGoesOn) {
    struct Case {
        const char* label;
        std::optional<J> answer;
        bool unsynced;
        bool goesOn;
        QStringList capabilities;
        int epoch;
        int syncs;
        std::optional<QString> ended;
        bool tampered;
    };
    const Case cases[] = {
        {"resumed as it was",
         resumed({"screen.view", "chat"}, 3),
         false,
         true,
         {"screen.view", "chat"},
         3,
         0,
         std::nullopt,
         false},
        {"resumed, a narrowing missed",
         resumed({"screen.view", "chat"}, 3),
         true,
         true,
         {"screen.view", "chat"},
         3,
         1,
         std::nullopt,
         false},
        {"resumed wider than granted",
         resumed({"screen.view", "chat", "files"}, 1),
         false,
         true,
         {"screen.view", "chat"},
         2,
         1,
         std::nullopt,
         false},
        {"resumed narrower",
         resumed({"screen.view"}, 5),
         false,
         true,
         {"screen.view"},
         5,
         0,
         std::nullopt,
         false},
        {"over at the service",
         J{{"reason", "controller_stopped"}, {"endedBy", "controller"}},
         false,
         false,
         {},
         0,
         0,
         QStringLiteral("controller_stopped"),
         false},
        {"no answer", std::nullopt, false, false, {}, 0, 0, QStringLiteral("connection_lost"), false},
        {"another session resumed",
         resumed({"screen.view"}, 3, "s2"),
         false,
         false,
         {},
         0,
         0,
         std::nullopt,
         true},
    };
    for (const Case& c : cases) {
        ended.reset();
        tampered = false;
        syncs = 0;
        holdHostedSession();
        slot.permissionsUnsynced = c.unsynced;
        ASSERT_TRUE(hold.heldSessionId()) << c.label;
        EXPECT_EQ(runTask(held.finishHold(c.answer)), c.goesOn) << c.label;
        EXPECT_FALSE(hold.heldSessionId()) << c.label << ": the hold is over either way";
        EXPECT_EQ(ended, c.ended) << c.label;
        EXPECT_EQ(tampered, c.tampered) << c.label;
        EXPECT_EQ(syncs, c.syncs) << c.label;
        if (c.goesOn) {
            EXPECT_EQ(stringsOf(*slot.session, "capabilities"), c.capabilities) << c.label;
            EXPECT_EQ(slot.epoch(), c.epoch) << c.label;
        } else if (c.ended) {
            EXPECT_TRUE(endedRemotely) << c.label << ": the service knows already";
            EXPECT_TRUE(slot.endedBefore(QStringLiteral("s1"))) << c.label << ": a late echo is ignored";
        }
    }
}

TEST_F(HeldSessionTest, OnlyALiveConnectedSessionIsHeld) {
    slot.session = J{{"id", "s1"}, {"state", "requested"}, {"hostDeviceId", "dev-host"}};
    EXPECT_FALSE(held.canHold(std::nullopt)) << "a request is not held";
    (*slot.session)["state"] = "connected";
    EXPECT_TRUE(held.canHold(std::nullopt));
    EXPECT_TRUE(held.canHold(1012)) << "the service restarting";
    EXPECT_FALSE(held.canHold(4409)) << "replaced elsewhere";
    EXPECT_FALSE(held.canHold(1008));
    (*slot.session)["mode"] = "unattended";
    slot.record = SessionRecord::of(*slot.session);
    EXPECT_FALSE(held.canHold(std::nullopt)) << "an unattended session";
}

}  // namespace
