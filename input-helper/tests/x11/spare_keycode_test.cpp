// Under Xvfb: characters the host's layout lacks, typed through spare keycodes, arrive as typed
// however late their window reads them, and the keycodes a killed helper bound serve the next one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <signal.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ipc/utf8.h"
#include "native/x11/spare_keycodes.h"
#include "x11/injection_fixture.h"

namespace corvane::input::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::Optional;

// What the recorder writes for a character's press or release: the keysym its window read.
std::string event_line(const char* kind, char32_t c) {
    char text[64];
    std::snprintf(text, sizeof text, "%s 0x%x", kind, xkb_utf32_to_keysym(c));
    return text;
}

// A tap of each character, as the recorder reports it.
std::vector<std::string> taps_of(const std::vector<char32_t>& characters) {
    std::vector<std::string> lines;
    for (const char32_t c : characters) {
        lines.push_back(event_line("key_press", c));
        lines.push_back(event_line("key_release", c));
    }
    return lines;
}

// The Cyrillic lower-case letters а to я: more than a bare X server leaves keycodes empty.
std::vector<char32_t> cyrillic_letters() {
    std::vector<char32_t> letters;
    for (char32_t c = 0x430; c <= 0x44f; ++c) {
        letters.push_back(c);
    }
    return letters;
}

// Count letters of the Cyrillic block from а on, none of them on a US layout.
std::vector<char32_t> letters_off_the_layout(std::size_t count) {
    std::vector<char32_t> letters;
    for (char32_t c = 0x430; letters.size() < count; ++c) {
        letters.push_back(c);
    }
    return letters;
}

constexpr char32_t kYa = U'\u044f';
constexpr char32_t kZhe = U'\u0436';
constexpr char32_t kEnd = U'\u00e9';  // on neither layout, typed last

// Loads the layout anew, as a switch in the desktop's settings or a keyboard plugged in does.
void load_layout(const char* layout) {
    const std::string command = std::string("setxkbmap -layout ") + layout;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// How many keycodes the keymap leaves empty: the spares a helper has.
std::size_t empty_keycodes() {
    ::Display* display = XOpenDisplay(nullptr);
    EXPECT_NE(display, nullptr);
    if (display == nullptr) {
        return 0;
    }
    XkbDescPtr xkb = XkbGetMap(display, XkbKeySymsMask, XkbUseCoreKbd);
    std::size_t count = 0;
    for (int keycode = xkb->min_key_code; keycode <= xkb->max_key_code; ++keycode) {
        count += XkbKeyNumGroups(xkb, keycode) == 0 ? 1 : 0;
    }
    XkbFreeKeyboard(xkb, 0, True);
    XCloseDisplay(display);
    return count;
}

// Whether a keycode carries the character now, looked up on a connection of its own.
bool keymap_carries(char32_t c) {
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    const bool carried = XKeysymToKeycode(display, xkb_utf32_to_keysym(c)) != 0;
    XCloseDisplay(display);
    return carried;
}

bool wait_until_carried(char32_t c) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!keymap_carries(c)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class SpareKeycodeTyping : public X11Injection {
protected:
    // Every test starts from the layout alone: no keycode carries what an earlier helper bound.
    void SetUp() override {
        X11Injection::SetUp();
        load_layout("us");
    }

    // A character the layout lacks, typed as a controller with another layout sends it.
    Json type(char32_t c) {
        const Json pressed = key("key_down", "KeyA", encode_utf8(c));
        return pressed == kPerformed ? key("key_up", "KeyA", encode_utf8(c)) : pressed;
    }
};

// A window that reads its events late once read the characters typed meanwhile as those bound last
// to their keycodes: the helper had rebound the keycodes under it.
TEST_F(SpareKeycodeTyping, CharactersArriveAsTypedWhileTheirWindowIsBusy) {
    start_helper();
    const std::vector<char32_t> letters = cyrillic_letters();
    ASSERT_EQ(kill(recorder_->pid(), SIGSTOP), 0);
    const auto busyUntil = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // One letter every 50 ms, without waiting for the helper's answers, as a person types.
    for (const char32_t c : letters) {
        for (const char* kind : {"key_down", "key_up"}) {
            helper_->send_line(
                line_of(input_request("i", "S", 1, ++seq_, key_event(kind, "KeyA", encode_utf8(c)))));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_until(busyUntil);
    ASSERT_EQ(kill(recorder_->pid(), SIGCONT), 0);
    for (std::size_t i = 0; i < 2 * letters.size(); ++i) {
        const Json reply = helper_->read_reply(std::chrono::seconds(10));
        ASSERT_EQ(reply.value("ok", false), true) << reply.dump();
    }
    EXPECT_THAT(recorder_->events_until(event_line("key_release", letters.back())),
                Optional(ElementsAreArray(taps_of(letters))));
}

// While typing waited for a keycode to rest, the controller's heartbeats waited behind it, and the
// helper took the silence for a controller gone: it let go of the Shift the person still held.
TEST_F(SpareKeycodeTyping, AKeyHeldStaysDownWhileTypingWaitsForAKeycode) {
    start_helper();
    ASSERT_EQ(key("key_down", "ShiftLeft", "Shift"), kPerformed);
    ASSERT_EQ(helper_->request(heartbeat_request("h", "S", 1)).value("ok", false), true);
    // More letters than a bare X server leaves keycodes empty: the last ones wait.
    const std::vector<char32_t> letters = cyrillic_letters();
    for (const char32_t c : letters) {
        ASSERT_EQ(type(c), kPerformed);
    }
    ASSERT_EQ(key("key_up", "ShiftLeft", "Shift"), kPerformed);
    std::vector<std::string> expected = {"key_press 0xffe1"};
    for (const std::string& line : taps_of(letters)) {
        expected.push_back(line);
    }
    expected.push_back("key_release 0xffe1");
    EXPECT_THAT(recorder_->events_until("key_release 0xffe1"), Optional(ElementsAreArray(expected)));
    // Each wait was announced first, so that the application waits it out instead of dropping
    // what is typed meanwhile.
    ASSERT_FALSE(helper_->notices().empty());
    for (const Json& notice : helper_->notices()) {
        EXPECT_EQ(notice.at("notice"), "hold");
        EXPECT_LE(notice.at("ms").get<std::uint64_t>(), 3000u);
    }
}

// Every helper killed after it typed left its binding in the keymap, until no keycode was free and
// every such character turned remote control off until the X server restarted.
TEST_F(SpareKeycodeTyping, WhatKilledHelpersBoundServesTheNextOnes) {
    // One helper more than there are spares: without taking over, the last finds none free.
    const std::size_t rounds = empty_keycodes() + 1;
    const std::vector<char32_t> letters = letters_off_the_layout(rounds);
    for (std::size_t round = 0; round < rounds; ++round) {
        start_helper();
        ASSERT_EQ(type(letters[round]), kPerformed) << "helper " << round + 1;
        ASSERT_EQ(kill(helper_->pid(), SIGKILL), 0);
        ASSERT_EQ(helper_->wait_exit(), std::optional<int>(-SIGKILL));
    }
    start_helper();
    const std::vector<char32_t> others = {U'\u00e9', U'\u20ac', U'\u2603'};
    for (const char32_t c : others) {
        EXPECT_EQ(type(c), kPerformed);
    }
    auto typed = recorder_->events_until(event_line("key_release", others.back()));
    ASSERT_TRUE(typed);
    ASSERT_GE(typed->size(), 6u);
    EXPECT_THAT(std::vector<std::string>(typed->end() - 6, typed->end()), ElementsAreArray(taps_of(others)));
}

// A killed helper had recorded when it bound a keycode, not when it last typed on it: the next
// helper rebound a keycode typed on a moment ago, and a busy window read all of it as the new
// character.
TEST_F(SpareKeycodeTyping, AKilledHelpersLastLettersReadAsTypedInABusyWindow) {
    const std::size_t spares = empty_keycodes();
    ASSERT_GE(spares, 2u);
    start_helper();
    ASSERT_EQ(kill(recorder_->pid(), SIGSTOP), 0);
    // Longer than a rest from its binding to its last use.
    const std::size_t taps = 10;
    for (std::size_t i = 0; i < taps; ++i) {
        if (i > 0) {
            std::this_thread::sleep_for(SpareKeycodes::kRest / (taps - 1) + std::chrono::milliseconds(50));
        }
        ASSERT_EQ(type(kYa), kPerformed);
    }
    ASSERT_EQ(kill(helper_->pid(), SIGKILL), 0);
    ASSERT_EQ(helper_->wait_exit(), std::optional<int>(-SIGKILL));

    // The next helper fills every other spare, and its last letter needs the keycode of я.
    start_helper();
    const std::vector<char32_t> others = letters_off_the_layout(spares);
    for (std::size_t i = 0; i + 1 < others.size(); ++i) {
        ASSERT_EQ(type(others[i]), kPerformed);
    }
    for (const char* kind : {"key_down", "key_up"}) {
        helper_->send_line(
            line_of(input_request("i", "S", 1, ++seq_, key_event(kind, "KeyA", encode_utf8(others.back())))));
    }
    // The window reads on well within a rest of the last я.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(kill(recorder_->pid(), SIGCONT), 0);
    for (int i = 0; i < 2; ++i) {
        const Json reply = helper_->read_reply(std::chrono::seconds(10));
        ASSERT_EQ(reply.value("ok", false), true) << reply.dump();
    }
    std::vector<char32_t> expected(taps, kYa);
    expected.insert(expected.end(), others.begin(), others.end());
    EXPECT_THAT(recorder_->events_until(event_line("key_release", others.back())),
                Optional(ElementsAreArray(taps_of(expected))));
}

// A helper that ended within a rest of its typing left its binding in the person's keymap when no
// helper came after it (the application had quit).
TEST_F(SpareKeycodeTyping, ACleanEndRightAfterTypingLeavesNothingBound) {
    start_helper();
    ASSERT_EQ(type(kYa), kPerformed);
    helper_->close_stdin();
    EXPECT_EQ(helper_->wait_exit(std::chrono::seconds(10)), 0);
    EXPECT_FALSE(keymap_carries(kYa));
}

// After the keymap was loaded anew, a keycode that had carried я was empty while the helper still
// took it for я: what was typed on it vanished, and every reply said it was typed.
TEST_F(SpareKeycodeTyping, CharactersArriveAfterTheKeymapIsLoadedAnew) {
    const struct {
        const char* name;
        const char* layout;
        bool busyAcross;  // the window reads nothing from before the reload until after it
    } cases[] = {
        {"a window that reads at once", "us", false},
        {"a window busy across the reload", "us", true},
        {"a layout that has the letters", "ru", false},
    };
    start_helper();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.busyAcross) {
            ASSERT_EQ(kill(recorder_->pid(), SIGSTOP), 0);
        }
        ASSERT_EQ(type(kYa), kPerformed);
        if (!c.busyAcross) {
            ASSERT_TRUE(recorder_->events_until(event_line("key_release", kYa)));
        }
        load_layout(c.layout);
        if (c.busyAcross) {
            // The helper binds я again by itself, before anything more is typed.
            EXPECT_TRUE(wait_until_carried(kYa));
            ASSERT_EQ(kill(recorder_->pid(), SIGCONT), 0);
        }
        const std::vector<char32_t> after = {kYa, kZhe, kYa, kEnd};
        for (const char32_t letter : after) {
            ASSERT_EQ(type(letter), kPerformed);
        }
        std::vector<char32_t> expected = after;
        if (c.busyAcross) {
            expected.insert(expected.begin(), kYa);
        }
        EXPECT_THAT(recorder_->events_until(event_line("key_release", kEnd)),
                    Optional(ElementsAreArray(taps_of(expected))));
        load_layout("us");
    }
}

}  // namespace
}  // namespace corvane::input::testing
