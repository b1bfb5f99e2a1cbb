// What the rest of the client asks of the slot: the tab's title in either role, the host's grant
// in the record and the session's set narrowed to it, and a lock-out of the desk asked for.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "corvane/testing/print_qstring.h"
#include "session_slot/session_slot.h"

using namespace std::chrono_literals;

// Named, not anonymous: the test program is built in unity batches.
namespace slot_grant_test {

using corvane::ManualClock;
using corvane::SessionRecord;
using corvane::SessionSlot;
using corvane::SlotPort;
using J = nlohmann::ordered_json;

const QString kSelf = QStringLiteral("dev-self");

class SlotGrantTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "slot_grant_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QCoreApplication(argc, argv);
        }
    }

    static SlotPort port() {
        SlotPort port;
        port.deviceId = [] { return kSelf; };
        port.deskName = [](const QString&) { return std::optional<QString>(); };
        port.waitEnded = [] {};
        port.requestExpired = [] {};
        port.changed = [] {};
        return port;
    }

    ManualClock clock;
    SessionSlot slot{clock, port()};
};

TEST_F(SlotGrantTest, TheTabIsNamedAfterThePartnerElseItsDeskElseTheDeskAskedFor) {
    const struct Case {
        const char* name;
        std::optional<J> session;
        QString lastTarget;
        QString label;
    } cases[] = {
        {"controller: the host's name",
         J{{"hostDeviceId", "other"}, {"hostName", "Office PC"}, {"controllerName", "Mine"}}, QString(),
         QStringLiteral("Office PC")},
        {"host: the controller's name",
         J{{"hostDeviceId", "dev-self"}, {"hostName", "Mine"}, {"controllerName", "Ana's laptop"}}, QString(),
         QStringLiteral("Ana's laptop")},
        {"controller: no name, the host's desk ID",
         J{{"hostDeviceId", "other"}, {"hostPublicId", "123456789"}}, QString(),
         QStringLiteral("123 456 789")},
        {"host: no name, the controller's desk ID",
         J{{"hostDeviceId", "dev-self"}, {"hostPublicId", "111111111"}, {"controllerPublicId", "987654321"}},
         QString(), QStringLiteral("987 654 321")},
        {"no session yet: the desk asked for", std::nullopt, QStringLiteral("123456789"),
         QStringLiteral("123 456 789")},
        {"a session naming no desk: the desk asked for", J{{"hostDeviceId", "other"}},
         QStringLiteral("555666777"), QStringLiteral("555 666 777")},
        {"nothing at all", std::nullopt, QString(), QStringLiteral("New session")},
    };
    for (const Case& c : cases) {
        slot.session = c.session;
        slot.lastTarget = c.lastTarget;
        EXPECT_EQ(slot.tabLabel(), c.label) << c.name;
    }
}

TEST_F(SlotGrantTest, TheHostsGrantFollowsEachChangeAndNarrowsTheSession) {
    // Without a record there is nothing to grant.
    slot.recordGrant(QStringLiteral("input.control"), true);
    slot.clearGrant();
    EXPECT_EQ(slot.acceptedRecord(), nullptr);
    EXPECT_EQ(slot.acceptedId(), std::nullopt);

    slot.session = J{{"id", "s1"},
                     {"hostDeviceId", "dev-self"},
                     {"capabilities", {"screen.view", "chat", "input.control", "audio.listen"}}};
    slot.record = SessionRecord::of(*slot.session);
    slot.setGrant({QStringLiteral("screen.view"), QStringLiteral("chat")});
    slot.recordGrant(QStringLiteral("input.control"), true);
    slot.recordGrant(QStringLiteral("input.control"), true);
    EXPECT_EQ(slot.acceptedRecord()->granted,
              (QStringList{QStringLiteral("screen.view"), QStringLiteral("chat"),
                           QStringLiteral("input.control")}));
    EXPECT_EQ(slot.acceptedId(), std::optional<QString>(QStringLiteral("s1")));

    slot.recordGrant(QStringLiteral("chat"), false);
    EXPECT_EQ(slot.narrowToGrant(),
              (QStringList{QStringLiteral("screen.view"), QStringLiteral("input.control")}));
    EXPECT_EQ(slot.capabilityList(),
              (QStringList{QStringLiteral("screen.view"), QStringLiteral("input.control")}));

    slot.clearGrant();
    EXPECT_TRUE(slot.acceptedRecord()->granted.isEmpty());
}

TEST_F(SlotGrantTest, ALockOutKeepsTheHostsDeskElseTheDeskAskedFor) {
    const struct Case {
        const char* name;
        std::optional<J> session;
        QString lastTarget;
        QString lockedDesk;
    } cases[] = {
        {"the desk the service names", J{{"hostDeviceId", "other"}, {"hostPublicId", "123 456 789"}},
         QStringLiteral("999999999"), QStringLiteral("123456789")},
        {"the desk asked for", J{{"hostDeviceId", "other"}}, QStringLiteral("555 666 777"),
         QStringLiteral("555666777")},
        {"no desk at all", std::nullopt, QString(), QString()},
    };
    for (const Case& c : cases) {
        SessionSlot fresh{clock, port()};
        fresh.session = c.session;
        fresh.lastTarget = c.lastTarget;
        fresh.lockOut(30s);
        if (c.lockedDesk.isEmpty()) {
            EXPECT_EQ(fresh.waitFor(QStringLiteral("123456789"), true), std::nullopt) << c.name;
            continue;
        }
        EXPECT_TRUE(fresh.waitIsLockout(c.lockedDesk, true)) << c.name;
        EXPECT_EQ(fresh.waitFor(c.lockedDesk, true), std::optional(30000ms)) << c.name;
    }
}

}  // namespace slot_grant_test
