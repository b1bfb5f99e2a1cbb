// Black-box: which admitted events reach the desktop, which are blocked or ignored, and how every
// release follows the decision taken at its press.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/helper_process.h"

namespace corvane::input::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kAppPid = 4242;
constexpr int kOtherPid = 5151;
constexpr int kRootPid = 6161;

const Json kPerformed = Json::object();

Json blocked(std::string_view reason) {
    return Json{{"applied", false}, {"blocked", reason}};
}
Json ignored(std::string_view reason) {
    return Json{{"applied", false}, {"ignored", reason}};
}

Json pointer_at(std::string_view kind, int button, double x, double y) {
    return Json{{"kind", kind}, {"button", button}, {"x", x}, {"y", y}};
}

class InputGate : public ::testing::Test {
protected:
    InputGate() : helper_({.args = {"--stdio", "--protect-pid", std::to_string(kAppPid)}}) {
        helper_.control({{"elevated", {kRootPid}}});
        EXPECT_EQ(result_of(helper_.request(grant_request("g", "S", 1))).at("allowControl"), true);
    }

    // The result of the input request (or its whole error reply).
    Json send(Json event) {
        const Json reply = helper_.request(input_request("i", "S", 1, ++seq_, std::move(event)));
        return reply.value("ok", false) ? reply.at("result") : reply;
    }
    void under_cursor(Json owners) { helper_.control({{"underCursor", std::move(owners)}}); }
    void focus(Json owners) { helper_.control({{"focus", std::move(owners)}}); }
    std::vector<std::string> log() { return helper_.take_log(); }

    HelperProcess helper_;
    std::uint64_t seq_ = 0;
};

TEST_F(InputGate, PressOverTheApplicationIsBlockedAndSoIsItsReleaseElsewhere) {
    under_cursor({kOtherPid, kAppPid});
    EXPECT_EQ(send(button_event("pointer_down", 0)), blocked("host_app_window"));
    under_cursor(Json::array());
    EXPECT_EQ(send(button_event("pointer_up", 0)), blocked("host_app_window"));
    EXPECT_THAT(log(), IsEmpty());
}

TEST_F(InputGate, ReleaseOfAnAllowedPressIsPerformedOverTheApplication) {
    under_cursor({kOtherPid});
    EXPECT_EQ(send(button_event("pointer_down", 0)), kPerformed);
    under_cursor({kAppPid});
    // A second press of the held button over the application is refused, but the single release is
    // still the release of the first press.
    EXPECT_EQ(send(button_event("pointer_down", 0)), blocked("host_app_window"));
    EXPECT_EQ(send(button_event("pointer_up", 0)), kPerformed);
    EXPECT_THAT(log(), ElementsAre("button 0 down", "button 0 up"));
}

TEST_F(InputGate, LeftPressOnTheApplicationsCaptionIsAllowedButNoOtherButton) {
    under_cursor({kAppPid});
    helper_.control({{"onCaption", true}});
    EXPECT_EQ(send(button_event("pointer_down", 2)), blocked("host_app_window"));
    EXPECT_EQ(send(button_event("pointer_down", 0)), kPerformed);
    EXPECT_THAT(log(), ElementsAre("button 0 down"));
    under_cursor({kAppPid, kRootPid});
    EXPECT_EQ(send(button_event("pointer_down", 1)), blocked("host_app_window"));
    EXPECT_EQ(send(button_event("pointer_down", 0)), blocked("elevated_window")) << "privilege still counts";
    EXPECT_EQ(send(button_event("pointer_up", 0)), kPerformed) << "the first, allowed press is released";
    EXPECT_THAT(log(), ElementsAre("button 0 up"));
}

TEST_F(InputGate, WindowsOfMorePrivilegedProcessesGetNoPressesWheelOrKeys) {
    under_cursor({kRootPid});
    focus({kRootPid});
    EXPECT_EQ(send(button_event("pointer_down", 1)), blocked("elevated_window"));
    EXPECT_EQ(send(Json{{"kind", "wheel"}, {"deltaX", 0}, {"deltaY", 500}}), blocked("elevated_window"));
    EXPECT_EQ(send(key_event("key_down", "KeyA", "a")), blocked("elevated_window"));
    EXPECT_EQ(send(key_event("key_up", "KeyA", "a")), blocked("elevated_window"));
    EXPECT_EQ(send(move_event(0.5, 0.5)), kPerformed);
    EXPECT_THAT(log(), ElementsAre("move 960 540"));
}

TEST_F(InputGate, FailedWindowLookupWithholdsInputAndSaysWhyOnce) {
    under_cursor({{"fail", "XQueryPointer failed: BadWindow (X error 3)"}});
    EXPECT_EQ(send(button_event("pointer_down", 0)), blocked("host_app_window"));
    EXPECT_EQ(send(Json{{"kind", "wheel"}, {"deltaX", 100}, {"deltaY", 0}}), blocked("host_app_window"));
    EXPECT_EQ(
        helper_.take_stderr(),
        "corvane-input: window check failed, input withheld: XQueryPointer failed: BadWindow (X error 3)\n"
        "corvane-input: window check failed, input withheld: XQueryPointer failed: BadWindow (X error 3)\n");
    focus({{"fail", "no focus"}});
    EXPECT_EQ(send(key_event("key_down", "KeyA", "a")), blocked("host_app_window"));
    EXPECT_EQ(helper_.take_stderr(), "corvane-input: window check failed, input withheld: no focus\n");
    EXPECT_THAT(log(), IsEmpty());
}

TEST_F(InputGate, KeyRepeatAfterFocusMovedToTheApplicationIsBlockedButItsReleasePerformed) {
    EXPECT_EQ(send(key_event("key_down", "ShiftLeft", "Shift")), kPerformed);
    focus({kAppPid});
    EXPECT_EQ(send(key_event("key_down", "ShiftLeft", "Shift")), blocked("host_app_window"));
    EXPECT_EQ(send(key_event("key_up", "ShiftLeft", "Shift")), kPerformed);
    EXPECT_THAT(log(), ElementsAre("key Shift down", "key Shift up"));
}

TEST_F(InputGate, AtMost64KeysAreLatchedSoThe65thReleaseIsJudgedUnlatched) {
    for (int i = 0; i < 64; ++i) {
        send(key_event("key_down", "Code" + std::to_string(i), "F1"));
    }
    focus({kAppPid});
    EXPECT_EQ(send(key_event("key_down", "Code64", "F2")), blocked("host_app_window"));
    EXPECT_EQ(send(key_event("key_up", "Code64", "F2")), kPerformed);
    EXPECT_EQ(send(key_event("key_down", "Code0", "F1")), blocked("host_app_window"));
    EXPECT_EQ(send(key_event("key_up", "Code0", "F1")), kPerformed);
}

TEST_F(InputGate, ProbeMayBlockKeysForItsOwnReason) {
    helper_.control({{"keyBlockReason", "secure_input"}});
    EXPECT_EQ(send(key_event("key_down", "KeyA", "a")), blocked("secure_input"));
    helper_.control({{"keyBlockReason", nullptr}});
    EXPECT_EQ(send(key_event("key_up", "KeyA", "a")), blocked("secure_input"));
}

TEST_F(InputGate, UnsupportedButtonsAndKeysAreIgnored) {
    EXPECT_EQ(send(button_event("pointer_down", 3)), ignored("unsupported_button"));
    EXPECT_EQ(send(button_event("pointer_up", 255)), ignored("unsupported_button"));
    EXPECT_EQ(send(key_event("key_down", "Lang1", "HangulMode")), ignored("unsupported_key"));
    EXPECT_EQ(send(key_event("key_down", "KeyA", "")), ignored("unsupported_key"));
    EXPECT_THAT(log(), IsEmpty());
}

TEST_F(InputGate, WhileAnotherDesktopHasTheInputOnlyReleaseAllReachesTheDesktop) {
    EXPECT_EQ(send(button_event("pointer_down", 0)), kPerformed);
    log();
    helper_.control({{"otherDesktop", "the keyboard is grabbed by another client"}});
    EXPECT_EQ(send(move_event(0.1, 0.1)), ignored("secure_desktop"));
    EXPECT_THAT(log(), ElementsAre("button 0 up")) << "the change of desktop released the held button";
    EXPECT_EQ(send(button_event("pointer_up", 0)), ignored("secure_desktop"));
    EXPECT_EQ(send(button_event("pointer_down", 2)), blocked("secure_desktop"));
    EXPECT_EQ(send(button_event("pointer_up", 2)), blocked("secure_desktop"));
    EXPECT_EQ(send(key_event("key_down", "KeyQ", "q")), blocked("secure_desktop"));
    EXPECT_EQ(send(key_event("key_up", "KeyQ", "q")), blocked("secure_desktop"));
    EXPECT_EQ(send(key_event("key_up", "KeyW", "w")), ignored("secure_desktop"));
    EXPECT_EQ(send(Json{{"kind", "wheel"}, {"deltaX", 0}, {"deltaY", 300}}), blocked("secure_desktop"));
    EXPECT_EQ(send(button_event("pointer_down", 4)), ignored("unsupported_button"));
    EXPECT_EQ(send(Json{{"kind", "release_all"}}), kPerformed);
    EXPECT_THAT(log(), IsEmpty());
    EXPECT_EQ(helper_.take_stderr(),
              "corvane-input: another desktop has the input (the keyboard is grabbed by another client); "
              "input waits\n");

    helper_.control({{"otherDesktop", nullptr}});
    EXPECT_EQ(send(key_event("key_down", "KeyQ", "q")), kPerformed);
    helper_.control({{"otherDesktop", "the keyboard is frozen by another client's grab"}});
    EXPECT_EQ(send(move_event(0, 0)), ignored("secure_desktop"));
    EXPECT_THAT(log(), ElementsAre("keycode 23 down", "keycode 23 up"));
    EXPECT_EQ(helper_.take_stderr(),
              "corvane-input: another desktop has the input (the keyboard is frozen by another client's "
              "grab); input waits\n");
}

TEST_F(InputGate, TickNoticesAnotherDesktopWithoutAnyRequest) {
    send(key_event("key_down", "ControlLeft", "Control"));
    log();
    helper_.control({{"otherDesktop", "the keyboard is grabbed by another client"}});
    EXPECT_TRUE(helper_.wait_for_log("key Control up", 1s).has_value());
}

TEST_F(InputGate, FailedInjectionDropsControlAndReleasesEverything) {
    send(key_event("key_down", "AltLeft", "Alt"));
    log();
    helper_.control(
        {{"fail", {{"op", "move"}, {"message", "XTestFakeMotionEvent failed: BadValue (X error 2)"}}}});
    const Json reply = send(pointer_at("pointer_down", 0, 0.5, 0.5));
    EXPECT_EQ(reply.at("error"), Json({{"code", "INPUT_FAILED"},
                                       {"message", "XTestFakeMotionEvent failed: BadValue (X error 2)"}}));
    EXPECT_THAT(log(), ElementsAre("key Alt up")) << "no button pressed after the failed move";
    EXPECT_EQ(error_code_of(send(move_event(0, 0))), "PERMISSION_DENIED");
}

TEST_F(InputGate, InjectionThatFailedBecauseAnotherDesktopTookTheInputKeepsControl) {
    helper_.control({{"fail",
                      {{"op", "key"},
                       {"message", "lost"},
                       {"otherDesktop", "the keyboard is frozen by another client's grab"}}}});
    EXPECT_EQ(send(key_event("key_down", "Tab", "Tab")), blocked("secure_desktop"));
    EXPECT_EQ(send(key_event("key_up", "Tab", "Tab")), blocked("secure_desktop"));
    helper_.control({{"otherDesktop", nullptr}});
    EXPECT_EQ(send(key_event("key_down", "Tab", "Tab")), kPerformed);
}

TEST_F(InputGate, BackEndFaultIsWrittenAndDropsControl) {
    send(button_event("pointer_down", 1));
    log();
    helper_.control({{"fault", "the X display connection was lost"}});
    EXPECT_TRUE(helper_.wait_for_log("button 1 up", 1s).has_value());
    EXPECT_EQ(helper_.take_stderr(), "corvane-input: the X display connection was lost\n");
    EXPECT_EQ(error_code_of(send(move_event(0, 0))), "PERMISSION_DENIED");
}

}  // namespace
}  // namespace corvane::input::testing
