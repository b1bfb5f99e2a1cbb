// The host's remote input end to end on one desk client's side: control messages in, the gate,
// the queue and the helper session, and corvane-input with its fake back end at the far end.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "corvane/testing/wait_until.h"
#include "input/helper_session.h"
#include "input/host_input.h"
#include "input/native_input.h"
#include "support/fake_back_end.h"
#include "support/json_fields.h"

using corvane::HelperSession;
using corvane::HostInput;
using corvane::ManualClock;
using corvane::NativeInput;
using corvane::json::Json;
using corvane::testing::FakeBackEnd;
using corvane::testing::fields;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

Json button(const char* kind, int number) {
    Json event = Json::object();
    event["kind"] = kind;
    event["button"] = number;
    return event;
}

std::string utf8(char32_t c) {
    return QString::fromUcs4(&c, 1).toStdString();
}

class HostSide : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corvane::testing::ensureApplication(); }
    void SetUp() override {
        runTask(native.probe());
        ASSERT_TRUE(native.available());
        host.gate().grant(epoch, true);
    }
    void TearDown() override { runTask(native.close()); }

    // One "input" message of the controller, handled to its end.
    void receive(const Json& event, std::int64_t messageEpoch = -1) {
        const Json message = fields({{"v", 1},
                                     {"type", "input"},
                                     {"permissionEpoch", messageEpoch < 0 ? epoch : messageEpoch},
                                     {"seq", ++seq},
                                     {"event", event}});
        const QString channel = QStringLiteral("s1");
        runTask(host.receiveInput(message, channel));
    }
    // One "input" message that arrives while others are still handled; counted in handled.
    QCoro::Task<> arriving(Json event) {
        const Json message = fields({{"permissionEpoch", epoch}, {"seq", ++seq}, {"event", event}});
        const QString channel = QStringLiteral("s1");
        co_await host.receiveInput(message, channel);
        ++handled;
    }
    std::vector<std::string> blockedSent() const {
        std::vector<std::string> reasons;
        for (const auto& message : control) {
            reasons.push_back(message["reason"].get<std::string>());
        }
        return reasons;
    }

    FakeBackEnd fake;
    NativeInput native;
    ManualClock clock;
    std::optional<QString> session = QStringLiteral("s1");
    std::int64_t epoch = 1;
    std::int64_t seq = 0;
    std::vector<Json> control;
    std::vector<QString> stopped;
    int handled = 0;
    HelperSession helper{native, corvane::HelperSessionPort{
                                     [this] { return session; },
                                     [this] { return epoch; },
                                     [] { return true; },
                                     [this] { return host.gate().open(); },
                                     [] { return std::optional<QString>(); },
                                     {},
                                     [this] { host.queue().clear(); },
                                 }};
    HostInput host{native, helper, clock,
                   corvane::HostInputPort{
                       [] { return true; },
                       [this] { return session; },
                       [] {},
                       [this](const Json& message) { control.push_back(message); },
                       [] {},
                       [this](const QString& reason) { stopped.push_back(reason); },
                   }};
};

TEST_F(HostSide, InputsReachTheHelperUnderAGrantThatFollowsTheEpoch) {
    receive(button("pointer_down", 0));
    receive(button("pointer_up", 0));
    EXPECT_EQ(fake.log(), (std::vector<std::string>{"button 0 down", "button 0 up"}));
    EXPECT_EQ(helper.helperEpoch(), 1);
    EXPECT_EQ(helper.grantedEpoch(), 1);

    epoch = 4;
    host.gate().grant(4, true);
    seq = 0;  // a newer epoch starts the sequence afresh
    receive(button("pointer_down", 2));
    EXPECT_EQ(helper.helperEpoch(), 2);
    EXPECT_EQ(helper.grantedEpoch(), 4);
    EXPECT_EQ(fake.log().back(), "button 2 down");
    EXPECT_TRUE(stopped.empty());
    EXPECT_TRUE(control.empty());
}

TEST_F(HostSide, InputsArrivingTogetherReachTheHelperOneAtATimeInOrder) {
    std::vector<QCoro::Task<>> running;
    for (int i = 0; i < 10; ++i) {
        running.push_back(arriving(button(i % 2 == 0 ? "pointer_down" : "pointer_up", (i / 2) % 3)));
    }
    ASSERT_TRUE(waitUntil([&] { return handled == 10; }));
    const std::vector<std::string> expected = {"button 0 down", "button 0 up", "button 1 down", "button 1 up",
                                               "button 2 down", "button 2 up", "button 0 down", "button 0 up",
                                               "button 1 down", "button 1 up"};
    EXPECT_EQ(fake.log(), expected);
}

TEST_F(HostSide, RepeatedOrStaleMessagesAreIgnoredButALateReleaseIsSent) {
    receive(button("pointer_down", 0));
    --seq;
    receive(button("pointer_down", 1));     // the same seq again
    receive(button("pointer_down", 1), 0);  // another epoch
    EXPECT_EQ(fake.log(), std::vector<std::string>{"button 0 down"});

    epoch = 2;
    host.gate().grant(2, true);
    receive(button("pointer_up", 0), 1);  // its press reached the helper under epoch 1
    receive(button("pointer_up", 1), 1);  // nothing pressed: ignored
    EXPECT_EQ(fake.log(), (std::vector<std::string>{"button 0 down", "button 0 up"}));
}

TEST_F(HostSide, ALostGrantIsRenewedOnceAndTheInputRetried) {
    receive(button("pointer_down", 0));
    // The helper forgets control behind the client's back.
    runTask(native.call(QStringLiteral("revoke"), fields({{"sessionId", "s1"}, {"permissionEpoch", 1}})));
    EXPECT_EQ(fake.log(),
              (std::vector<std::string>{"button 0 down", "button 0 up"}));  // the revocation let go
    receive(button("pointer_down", 2));
    EXPECT_EQ(fake.log().back(), "button 2 down");
    EXPECT_EQ(helper.helperEpoch(), 2);
    EXPECT_TRUE(stopped.empty());
}

TEST_F(HostSide, AHelperThatRefusesToGrantTurnsRemoteControlOffWithItsReason) {
    receive(button("pointer_down", 0));
    runTask(native.call(QStringLiteral("revoke"), fields({{"sessionId", "s1"}, {"permissionEpoch", 1}})));
    fake.control(fields(
        {{"controlRefusal", fields({{"code", "PERMISSION_DENIED"}, {"message", "No more sessions"}})}}));
    receive(button("pointer_up", 0));
    EXPECT_EQ(stopped, std::vector<QString>{QStringLiteral("No more sessions")});
}

TEST_F(HostSide, AFailedInjectionTurnsRemoteControlOff) {
    fake.control(fields({{"fail", fields({{"op", "button"}, {"message", "no pointer"}})}}));
    receive(button("pointer_down", 0));
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_TRUE(stopped[0].startsWith(QStringLiteral("this computer could not apply the input (")))
        << stopped[0].toStdString();
}

TEST_F(HostSide, AHelperFailureAfterTheSessionChangedIsIgnored) {
    fake.control(fields({{"fail", fields({{"op", "button"}, {"message", "no pointer"}})}}));
    const Json message =
        fields({{"permissionEpoch", epoch}, {"seq", ++seq}, {"event", button("pointer_down", 0)}});
    const QString channel = QStringLiteral("s1");
    auto handling = host.receiveInput(message, channel);  // the request is on its way at once
    session = QStringLiteral("s2");
    ASSERT_TRUE(waitUntil([&] { return handling.isReady(); }));
    EXPECT_TRUE(stopped.empty());
}

// While the helper held a character back on purpose (a keycode the host's layout lacks has to rest
// first), the keys typed meanwhile filled the queue and the rest of the line was dropped as if the
// host could not keep up.
TEST_F(HostSide, TypingGoesOnWhileTheHelperHoldsACharacterBackOnPurpose) {
    bool announced = false;
    native.onHold = [&announced, passOn = native.onHold](std::chrono::milliseconds wait) {
        announced = true;
        passOn(wait);
    };
    fake.control(fields({{"textHold", 1000}}));
    const auto typed = [](char32_t letter, const char* kind) {
        return fields({{"kind", kind}, {"code", "KeyA"}, {"key", utf8(letter)}});
    };
    std::vector<QCoro::Task<>> running;
    running.push_back(arriving(typed(U'\u0430', "key_down")));
    ASSERT_TRUE(waitUntil([&] { return announced; }));
    // Far more than the backlog while the first one waits, at a person's pace: no burst.
    std::vector<std::string> expected = {"text \u0430"};
    running.push_back(arriving(typed(U'\u0430', "key_up")));
    for (char32_t letter = U'\u0431'; letter <= U'\u044f'; ++letter) {
        for (const char* kind : {"key_down", "key_up"}) {
            clock.advance(std::chrono::milliseconds(30));
            running.push_back(arriving(typed(letter, kind)));
        }
        expected.push_back("text " + utf8(letter));
    }
    ASSERT_TRUE(waitUntil([&] { return handled == static_cast<int>(running.size()); }));
    EXPECT_EQ(fake.log(), expected);
    EXPECT_TRUE(blockedSent().empty());
}

TEST_F(HostSide, BlockedAndHeldInputIsReportedToTheController) {
    fake.control(fields({{"otherDesktop", "Winlogon"}}));
    receive(button("pointer_down", 0));
    fake.control(fields({{"otherDesktop", nullptr}}));
    {
        const auto pause = host.pause(QStringLiteral("s1"));
        EXPECT_TRUE(host.paused());
        receive(button("pointer_down", 2));
    }
    EXPECT_FALSE(host.paused());
    receive(button("pointer_up", 2));  // its press was held back: dropped as well
    EXPECT_EQ(blockedSent(), (std::vector<std::string>{"host_secure_desktop", "host_confirming"}));
    EXPECT_EQ(control.front().dump(), R"({"v":1,"type":"input.blocked","reason":"host_secure_desktop"})");
    EXPECT_TRUE(fake.log().empty());
}

TEST_F(HostSide, APauseForAnotherSessionDoesNotHoldThisOne) {
    const auto pause = host.pause(QStringLiteral("other"));
    EXPECT_FALSE(host.paused());
    receive(button("pointer_down", 0));
    EXPECT_EQ(fake.log(), std::vector<std::string>{"button 0 down"});
}

TEST_F(HostSide, HeartbeatsKeepTheGrantAndRevocationTakesItBack) {
    const QString channel = QStringLiteral("s1");
    runTask(host.receiveHeartbeat(channel));
    EXPECT_EQ(helper.grantedEpoch(), 1);
    runTask(helper.revoke());
    EXPECT_EQ(helper.grantedEpoch(), -1);
    EXPECT_TRUE(native.running());
    // The next input grants afresh.
    receive(button("pointer_down", 0));
    EXPECT_EQ(helper.helperEpoch(), 2);
    EXPECT_EQ(fake.log(), std::vector<std::string>{"button 0 down"});
    EXPECT_TRUE(stopped.empty());
}

TEST_F(HostSide, AClosedGateIgnoresInput) {
    host.gate().grant(epoch, false);
    receive(button("pointer_down", 0));
    host.gate().grant(epoch, true);
    receive(button("pointer_down", 1));
    EXPECT_EQ(fake.log(), std::vector<std::string>{"button 1 down"});
}

}  // namespace
