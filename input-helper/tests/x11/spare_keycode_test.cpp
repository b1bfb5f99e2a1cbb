// Under Xvfb: characters the host's layout lacks, typed through spare keycodes, arrive as typed
// however late their window reads them, and the keycodes a killed helper bound serve the next one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "ipc/utf8.h"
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

class SpareKeycodeTyping : public X11Injection {
protected:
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
}

// Every helper killed after it typed left its binding in the keymap, until no keycode was free and
// every such character turned remote control off until the X server restarted.
TEST_F(SpareKeycodeTyping, WhatKilledHelpersBoundServesTheNextOnes) {
    const std::vector<char32_t> letters = cyrillic_letters();
    for (std::size_t round = 0; round < 20; ++round) {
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

}  // namespace
}  // namespace corvane::input::testing
