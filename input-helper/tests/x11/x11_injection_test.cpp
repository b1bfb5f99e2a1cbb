// Under Xvfb: input injected by corvane-input reaches another X client, also one holding the
// keyboard grab, and the X11 probe keeps it away from windows of protected processes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <X11/Xatom.h>

#include "native/x11/process_start.h"
#include "native/x11/x11_held_record.h"
#include "native/x11/x11_key_repeat.h"
#include "x11/injection_fixture.h"

namespace corvane::input::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Optional;

// Whether the X server repeats keys held on the keyboard XTest presses on (or, with master, on the
// master keyboard "Virtual core keyboard" that the XTEST keyboard is attached to); none when
// unknown. With a value, sets it first on that keyboard alone.
std::optional<bool> keys_repeat(bool master = false, std::optional<bool> set = std::nullopt) {
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return std::nullopt;
    }
    std::optional<bool> on;
    if (const auto keyboard = xtest_keyboard(display)) {
        const int device = master ? keyboard->master : keyboard->device;
        if (set) {
            XkbChangeEnabledControls(display, static_cast<unsigned>(device), XkbRepeatKeysMask,
                                     *set ? XkbRepeatKeysMask : 0);
        }
        on = repeat_keys(display, device);
    }
    XCloseDisplay(display);
    return on;
}

// Switches the repeat of every keyboard as `xset r on|off` does (the core keyboard control).
void set_repeat_as_xset_does(bool on) {
    ::Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    if (on) {
        XAutoRepeatOn(display);
    } else {
        XAutoRepeatOff(display);
    }
    XSync(display, False);
    XCloseDisplay(display);
}

// Holds a key through XTest for two seconds, as an on-screen keyboard or an automation tool does
// on this display, then taps z as the end mark.
void hold_key_locally(KeySym keysym) {
    ::Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const KeyCode keycode = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, keycode, True, CurrentTime);
    XSync(display, False);
    // Three times the server's delay before it repeats (660 ms), and more than twenty repeats' time.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    const KeyCode mark = XKeysymToKeycode(display, XK_z);
    XTestFakeKeyEvent(display, mark, True, CurrentTime);
    XTestFakeKeyEvent(display, mark, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
}

// How often the line occurs.
long count_of(const std::optional<std::vector<std::string>>& events, const std::string& line) {
    return events ? std::count(events->begin(), events->end(), line) : -1;
}

TEST_F(X11Injection, PointerMovesButtonsAndWheelReachAnotherClient) {
    start_helper();
    EXPECT_EQ(send(move_event(kInsideX, kInsideY)), kPerformed);
    EXPECT_THAT(recorder_->events_until("motion 288 216"), Optional(IsEmpty()));

    EXPECT_EQ(send(button_event("pointer_down", 0)), kPerformed);
    EXPECT_EQ(send(button_event("pointer_up", 0)), kPerformed);
    EXPECT_EQ(send(Json{{"kind", "pointer_down"}, {"button", 2}, {"x", 0.2}, {"y", 0.3}}), kPerformed);
    EXPECT_EQ(send(button_event("pointer_up", 2)), kPerformed);
    EXPECT_EQ(send(Json{{"kind", "wheel"}, {"deltaX", -100}, {"deltaY", 250}}), kPerformed);
    EXPECT_THAT(
        recorder_->events_until("button_release 5"),
        Optional(ElementsAre("button_press 1", "button_release 1", "button_press 3", "button_release 3",
                             "button_press 6", "button_release 6", "button_press 5", "button_release 5")));
    EXPECT_THAT(recorder_->events_until("button_release 5"),
                Optional(ElementsAre("button_press 5", "button_release 5")));
}

TEST_F(X11Injection, KeysOnTheLayoutAndCharactersWithoutAKeyReachTheFocusedClient) {
    start_helper();
    EXPECT_EQ(key("key_down", "KeyQ", "q"), kPerformed);
    EXPECT_EQ(key("key_up", "KeyQ", "q"), kPerformed);
    // A capital needs the layout's Shift level: pressed as a key while Shift is held...
    EXPECT_EQ(key("key_down", "ShiftLeft", "Shift"), kPerformed);
    EXPECT_EQ(key("key_down", "KeyA", "A"), kPerformed);
    EXPECT_EQ(key("key_up", "KeyA", "A"), kPerformed);
    EXPECT_EQ(key("key_up", "ShiftLeft", "Shift"), kPerformed);
    // ...and characters the layout lacks are typed through a spare keycode.
    EXPECT_EQ(key("key_down", "", "\u00e9"), kPerformed);
    EXPECT_EQ(key("key_down", "KeyE", "\u20ac"), kPerformed);
    EXPECT_EQ(key("key_down", "F5", "F5"), kPerformed);
    EXPECT_EQ(key("key_up", "F5", "F5"), kPerformed);
    // A named key the layout lacks is held on a spare keycode until its release.
    EXPECT_EQ(key("key_down", "F20", "F20"), kPerformed);
    EXPECT_EQ(key("key_up", "F20", "F20"), kPerformed);
    // A shortcut from a controller with another layout: Control and the Cyrillic es on KeyC is Ctrl+C.
    EXPECT_EQ(key("key_down", "ControlLeft", "Control"), kPerformed);
    EXPECT_EQ(key("key_down", "KeyC", "\u0441"), kPerformed);
    EXPECT_EQ(key("key_up", "KeyC", "\u0441"), kPerformed);
    EXPECT_EQ(key("key_up", "ControlLeft", "Control"), kPerformed);
    EXPECT_THAT(recorder_->events_until("key_release 0xffe3"),
                Optional(ElementsAre("key_press 0x71", "key_release 0x71", "key_press 0xffe1",
                                     "key_press 0x41", "key_release 0x41", "key_release 0xffe1",
                                     "key_press 0xe9", "key_release 0xe9", "key_press 0x20ac",
                                     "key_release 0x20ac", "key_press 0xffc2", "key_release 0xffc2",
                                     "key_press 0xffd1", "key_release 0xffd1", "key_press 0xffe3",
                                     "key_press 0x63", "key_release 0x63", "key_release 0xffe3")));
}

// A release that comes late (a network that stalled between a tap's press and its release) once
// left the key held long enough for the X server to type it dozens of times.
TEST_F(X11Injection, AKeyHeldLongIsTypedOnceAndOtherKeysRepeatAsBefore) {
    ASSERT_EQ(keys_repeat(false, true), std::optional<bool>(true)) << "the desktop's setting";
    start_helper();
    EXPECT_EQ(key("key_down", "KeyQ", "q"), kPerformed);
    EXPECT_EQ(keys_repeat(), std::optional<bool>(false));
    // Three times the server's delay before it repeats (660 ms), and more than twenty repeats' time.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(key("key_up", "KeyQ", "q"), kPerformed);
    // With none of its keys down, XTest's keyboard repeats as the desktop set it, for other programs.
    EXPECT_EQ(keys_repeat(), std::optional<bool>(true));
    EXPECT_EQ(key("key_down", "KeyW", "w"), kPerformed);
    EXPECT_EQ(key("key_up", "KeyW", "w"), kPerformed);
    EXPECT_THAT(
        recorder_->events_until("key_release 0x77"),
        Optional(ElementsAre("key_press 0x71", "key_release 0x71", "key_press 0x77", "key_release 0x77")));
    // A key still down when the helper ends is released, and the repeat comes back with it.
    EXPECT_EQ(key("key_down", "KeyE", "e"), kPerformed);
    helper_->close_stdin();
    EXPECT_EQ(helper_->wait_exit(), 0);
    EXPECT_EQ(keys_repeat(), std::optional<bool>(true));
    EXPECT_THAT(recorder_->events_until("key_release 0x65"),
                Optional(ElementsAre("key_press 0x65", "key_release 0x65")));
}

// The master keyboard takes the XTEST keyboard's controls when XTest types after another keyboard,
// and kept its repeat off once the first remote key had gone: a key held through XTest afterwards
// (by an on-screen keyboard or an automation tool) was typed once. And once the master followed
// the XTEST keyboard, turning that keyboard's repeat off no longer reached it, so remote keys
// repeated. Remote typing leaves the display's repeat as it found it, either way.
TEST_F(X11Injection, RemoteTypingLeavesTheDisplaysOwnRepeatAsItWas) {
    const auto masterBefore = keys_repeat(true);
    const auto xtestBefore = keys_repeat();
    ASSERT_EQ(masterBefore, std::optional<bool>(true)) << "the desktop's setting";
    start_helper();
    // The first round may bring the display's first XTest key; the second comes after a local
    // hold, with the master on the XTEST keyboard's controls already.
    for (const char* round : {"first", "after a local hold"}) {
        EXPECT_EQ(key("key_down", "KeyQ", "q"), kPerformed);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        EXPECT_EQ(key("key_up", "KeyQ", "q"), kPerformed);
        EXPECT_EQ(key("key_down", "KeyW", "w"), kPerformed);
        EXPECT_EQ(key("key_up", "KeyW", "w"), kPerformed);
        const auto typed = recorder_->events_until("key_release 0x77");
        EXPECT_EQ(count_of(typed, "key_press 0x71"), 1) << round;
        EXPECT_EQ(keys_repeat(true), masterBefore) << round;
        EXPECT_EQ(keys_repeat(), xtestBefore) << round;
        hold_key_locally(XK_a);
        EXPECT_GT(count_of(recorder_->events_until("key_release 0x7a"), "key_press 0x61"), 1) << round;
    }
}

// A person who switches the repeat (`xset r off`, `xset r on`) while a remote key is held: the
// release once put the setting from before the key back over theirs, and so did the next helper
// after one killed during the hold.
TEST_F(X11Injection, TheRepeatAPersonSetsWhileARemoteKeyIsHeldStands) {
    enum class End { Released, HelperEnds, HelperKilled };  // how the key comes up
    struct Case {
        bool before;
        bool set;
        End end;
    };
    for (const Case& c : {Case{true, false, End::Released}, Case{false, true, End::Released},
                          Case{true, true, End::Released}, Case{true, false, End::HelperEnds},
                          Case{true, false, End::HelperKilled}, Case{false, true, End::HelperKilled}}) {
        SCOPED_TRACE(::testing::Message()
                     << "repeat " << c.before << ", set to " << c.set << ", end " << static_cast<int>(c.end));
        set_repeat_as_xset_does(c.before);
        start_helper();
        EXPECT_EQ(key("key_down", "KeyQ", "q"), kPerformed);
        set_repeat_as_xset_does(c.set);
        if (c.end == End::Released) {
            EXPECT_EQ(key("key_up", "KeyQ", "q"), kPerformed);
            EXPECT_EQ(keys_repeat(), std::optional<bool>(c.set));
            EXPECT_EQ(keys_repeat(true), std::optional<bool>(c.set));
        }
        if (c.end == End::HelperKilled) {
            ASSERT_EQ(kill(helper_->pid(), SIGKILL), 0);
            EXPECT_EQ(helper_->wait_exit(), std::optional<int>(-SIGKILL));
            start_helper();  // lets go of what the killed one held
        }
        helper_->close_stdin();
        EXPECT_EQ(helper_->wait_exit(), 0);
        EXPECT_EQ(keys_repeat(), std::optional<bool>(c.set)) << "after the helper's end";
        ASSERT_TRUE(recorder_->events_until("key_release 0x71"));
    }
    set_repeat_as_xset_does(true);
}

// A helper killed while it held a key left it down: the server repeated it without end, and the
// next helper knew nothing of it.
TEST_F(X11Injection, WhatAKilledHelperHeldIsLetGoByTheNextOne) {
    hold_key_locally(XK_a);  // the master follows the XTEST keyboard, which repeats
    ASSERT_TRUE(recorder_->events_until("key_release 0x7a"));
    start_helper();
    EXPECT_FALSE(caps_.contains("letGo")) << "nothing was left down before";
    EXPECT_EQ(send(move_event(kInsideX, kInsideY)), kPerformed);
    EXPECT_EQ(key("key_down", "KeyQ", "q"), kPerformed);
    EXPECT_EQ(send(button_event("pointer_down", 0)), kPerformed);
    ASSERT_EQ(kill(helper_->pid(), SIGKILL), 0);
    EXPECT_EQ(helper_->wait_exit(), std::optional<int>(-SIGKILL));
    // Long enough for the server to repeat a key held since (after 660 ms, every 40 ms).
    std::this_thread::sleep_for(std::chrono::seconds(2));
    start_helper();  // lets go before it answers, and says so
    EXPECT_EQ(caps_.value("letGo", false), true);
    EXPECT_THAT(
        recorder_->events_until("button_release 1"),
        Optional(ElementsAre("key_press 0x71", "button_press 1", "key_release 0x71", "button_release 1")));
    EXPECT_EQ(keys_repeat(true), std::optional<bool>(true));
    EXPECT_EQ(keys_repeat(), std::optional<bool>(true));
    EXPECT_EQ(key("key_down", "KeyW", "w"), kPerformed);
    EXPECT_EQ(key("key_up", "KeyW", "w"), kPerformed);
    EXPECT_THAT(recorder_->events_until("key_release 0x77"),
                Optional(ElementsAre("key_press 0x77", "key_release 0x77")));
}

// The record a killed helper left under a process id that a live process was given since: it was
// never taken, and what it named stayed down or bound for good.
TEST_F(X11Injection, ARecordIsTakenOnceItsProcessIsGoneEvenWhenItsIdLivesOn) {
    const long live = recorder_->pid();  // a process of another program
    const auto started = process_start(live);
    ASSERT_TRUE(started);
    constexpr unsigned long kStartTag = 0x20000000;
    constexpr unsigned long kKeyQ = 24;
    const struct {
        const char* name;
        std::vector<unsigned long> items;  // repeat flags, start, a key held
        bool taken;
    } cases[] = {
        {"another process started since", {0, kStartTag | ((*started + 1) & 0x1fffffff), kKeyQ}, true},
        {"the very process", {0, kStartTag | (*started & 0x1fffffff), kKeyQ}, false},
        {"a record without a start time", {0, kKeyQ}, false},
    };
    ::Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Atom property = XInternAtom(display, held_record_name(live).c_str(), False);
    const Window root = DefaultRootWindow(display);
    for (const auto& c : cases) {
        XChangeProperty(display, root, property, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(c.items.data()),
                        static_cast<int>(c.items.size()));
        XSync(display, False);
        start_helper();
        EXPECT_EQ(caps_.value("letGo", false), c.taken) << c.name;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, root, property, 0, 8, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data);
        EXPECT_EQ(count, c.taken ? 0u : c.items.size()) << c.name;
        if (data != nullptr) {
            XFree(data);
        }
        helper_->close_stdin();
        EXPECT_EQ(helper_->wait_exit(), 0);
    }
    XDeleteProperty(display, root, property);
    XCloseDisplay(display);
}

TEST_F(X11Injection, EverythingHeldIsReleasedWhenTheHelperEnds) {
    start_helper();
    send(move_event(kInsideX, kInsideY));
    EXPECT_EQ(key("key_down", "ControlLeft", "Control"), kPerformed);
    EXPECT_EQ(send(button_event("pointer_down", 1)), kPerformed);
    helper_->close_stdin();
    EXPECT_EQ(helper_->wait_exit(), 0);
    EXPECT_THAT(recorder_->events_until("button_release 2"),
                Optional(ElementsAre("key_press 0xffe3", "button_press 2", "key_release 0xffe3",
                                     "button_release 2")));
}

TEST_F(X11Injection, AKeyboardGrabOfAnotherClientIsNoOtherDesktop) {
    start_helper();
    // Menus and drags hold grabs all the time; keys go where X sends them, to the grabbing client.
    RecorderProcess grabber(600, 600, 100, 100, {"grab-keyboard"});
    ASSERT_TRUE(grabber.ready());
    EXPECT_EQ(key("key_down", "KeyQ", "q"), kPerformed);
    EXPECT_EQ(key("key_up", "KeyQ", "q"), kPerformed);
    EXPECT_THAT(grabber.events_until("key_release 0x71"),
                Optional(ElementsAre("key_press 0x71", "key_release 0x71")));
    EXPECT_EQ(helper_->take_stderr(), "");
}

TEST_F(X11Injection, WindowsOfAProtectedProcessGetNoPressesOrKeys) {
    start_helper({"--stdio", "--protect-pid", std::to_string(recorder_->pid())});
    const Json refused{{"applied", false}, {"blocked", "host_app_window"}};
    EXPECT_EQ(send(move_event(kInsideX, kInsideY)), kPerformed);
    EXPECT_EQ(send(button_event("pointer_down", 0)), refused);
    EXPECT_EQ(send(button_event("pointer_up", 0)), refused);
    EXPECT_EQ(send(Json{{"kind", "wheel"}, {"deltaX", 0}, {"deltaY", 100}}), refused);
    EXPECT_EQ(key("key_down", "KeyQ", "q"), refused);
    // Moves still pass; the one below marks the end of what reached the window.
    EXPECT_EQ(send(move_event(0.16, 0.21)), kPerformed);
    EXPECT_THAT(recorder_->events_until("motion 307 227"), Optional(IsEmpty()));
    EXPECT_EQ(helper_->take_stderr(), "") << "refused for its owner, not for a failed lookup";
    // Outside its window the pointer may press again.
    EXPECT_EQ(send(Json{{"kind", "pointer_down"}, {"button", 0}, {"x", 0.9}, {"y", 0.9}}), kPerformed);
    EXPECT_EQ(send(button_event("pointer_up", 0)), kPerformed);
}

TEST_F(X11Injection, KeysForAProtectedWindowInsideTheFocusedOneAreRefused) {
    // Keys go to the window under the pointer when it lies inside the focused window, here a window
    // that a protected process made inside the focused client's window (as embedding does).
    RecorderProcess embedded(50, 50, 100, 100, {"parent=" + std::to_string(recorder_->window())});
    ASSERT_TRUE(embedded.ready());
    start_helper({"--stdio", "--protect-pid", std::to_string(embedded.pid())});
    EXPECT_EQ(send(move_event(200.0 / 1919, 200.0 / 1079)), kPerformed);
    EXPECT_EQ(key("key_down", "KeyQ", "q"), Json({{"applied", false}, {"blocked", "host_app_window"}}));
    // Beside the embedded window the focused client takes keys again.
    EXPECT_EQ(send(move_event(kInsideX, kInsideY)), kPerformed);
    EXPECT_EQ(key("key_down", "KeyW", "w"), kPerformed);
    EXPECT_EQ(key("key_up", "KeyW", "w"), kPerformed);
    EXPECT_THAT(recorder_->events_until("key_release 0x77"),
                Optional(ElementsAre("key_press 0x77", "key_release 0x77")));
    EXPECT_THAT(embedded.take_events(), IsEmpty());
}

TEST_F(X11Injection, PressesAndWheelOverAWindowInsideAProtectedOneAreRefused) {
    // A press that the window under the pointer does not take passes up to its ancestors, so a
    // protected window anywhere between it and the top-level window refuses the press.
    RecorderProcess guarded(20, 20, 300, 200, {"parent=" + std::to_string(recorder_->window())});
    ASSERT_TRUE(guarded.ready());
    RecorderProcess inner(20, 20, 100, 100, {"parent=" + std::to_string(guarded.window())});
    ASSERT_TRUE(inner.ready());
    start_helper({"--stdio", "--protect-pid", std::to_string(guarded.pid())});
    const Json refused{{"applied", false}, {"blocked", "host_app_window"}};
    EXPECT_EQ(send(move_event(190.0 / 1919, 190.0 / 1079)), kPerformed);
    EXPECT_EQ(send(button_event("pointer_down", 0)), refused);
    EXPECT_EQ(send(Json{{"kind", "wheel"}, {"deltaX", 0}, {"deltaY", 100}}), refused);
    EXPECT_THAT(inner.take_events(), IsEmpty());
}

}  // namespace
}  // namespace corvane::input::testing
