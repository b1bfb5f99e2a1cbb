// Key events to host keys: what each sequence of key_down/key_up presses and releases.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "native/native_backend.h"
#include "support/recording_layer.h"

namespace corvane::input {
namespace {

using testing::RecordingLayer;

struct Step {
    bool down;
    std::string code;
    std::string key;
};
Step down(std::string code, std::string key) {
    return {true, std::move(code), std::move(key)};
}
Step up(std::string code, std::string key) {
    return {false, std::move(code), std::move(key)};
}

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;  // layer actions, "ignored" for an ignored key
};

// A German-like layout: letters on level 0, capitals and "!" with Shift, the euro sign with AltGr.
std::map<char32_t, LayoutKey> test_layout() {
    return {{U'a', {38, 0}}, {U'A', {38, 1}}, {U'c', {54, 0}}, {U'e', {26, 0}},     {U'q', {24, 0}},
            {U'5', {14, 0}}, {U'1', {10, 0}}, {U'!', {10, 1}}, {U'\u20ac', {26, 2}}};
}

const Case kCases[] = {
    {"AltGr from a Windows controller drops its stray Control and types the euro sign",
     {down("ControlLeft", "Control"), down("AltRight", "AltGraph"), down("KeyE", "\u20ac"),
      up("KeyE", "\u20ac"), up("AltRight", "AltGraph"), up("ControlLeft", "Control")},
     {"Control down", "Control up", "type \u20ac"}},
    {"AltGraph without a Control just before presses nothing",
     {down("ShiftLeft", "Shift"), down("AltRight", "AltGraph"), up("AltRight", "AltGraph")},
     {"Shift down"}},
    {"Ctrl+C from a Cyrillic layout means the Latin c",
     {down("ControlLeft", "Control"), down("KeyC", "\u0441"), up("KeyC", "\u0441")},
     {"Control down", "#54 down", "#54 up"}},
    {"printable ASCII keeps its value under a modifier",
     {down("ControlLeft", "Control"), down("Digit1", "!")},
     {"Control down", "#10 down"}},
    {"two Shift keys release Shift only with the last",
     {down("ShiftLeft", "Shift"), down("ShiftRight", "Shift"), up("ShiftLeft", "Shift"),
      up("ShiftRight", "Shift")},
     {"Shift down", "Shift down", "Shift up"}},
    {"Shift held makes a capital a key press, otherwise it is typed",
     {down("ShiftLeft", "Shift"), down("KeyA", "A"), up("KeyA", "A"), up("ShiftLeft", "Shift"),
      down("KeyA", "A"), up("KeyA", "A")},
     {"Shift down", "#38 down", "#38 up", "Shift up", "type A"}},
    {"a release follows its press even when the key value changed",
     {down("KeyA", "a"), up("KeyA", "A")},
     {"#38 down", "#38 up"}},
    {"a repeat presses again, as key or as text",
     {down("KeyQ", "q"), down("KeyQ", "q"), down("", "\u00e9"), down("", "\u00e9")},
     {"#24 down", "#24 down", "type \u00e9", "type \u00e9"}},
    {"keys without a physical code are released together by code",
     {down("Unidentified", "\u00e9"), down("Unidentified", "q"), up("Unidentified", "z")},
     {"type \u00e9", "#24 down", "#24 up"}},
    {"an empty code with a character or a key name",
     {down("", "a"), down("", "F5"), down("", "Control"), down("Numpad5", "5")},
     {"#38 down", "F5 down", "Control down", "#14 down"}},
    {"a character beyond the layout and beyond U+FFFF is typed and needs no release",
     {down("", "\U0001F600"), up("", "\U0001F600")},
     {"type \U0001F600"}},
    {"keys that cannot be pressed are ignored",
     {down("KeyA", ""), down("", "\n"), down("Lang1", "HangulMode"), down("KeyB", "ab")},
     {"ignored", "ignored", "ignored", "ignored"}},
    {"a key_up for a key never pressed releases nothing", {up("KeyA", "a"), up("ShiftLeft", "Shift")}, {}},
};

class KeyMapping : public ::testing::TestWithParam<Case> {};

TEST_P(KeyMapping, PressesAndReleases) {
    RecordingLayer::Shared layer;
    layer.layout = test_layout();
    const auto backend = create_backend(std::make_unique<RecordingLayer>(layer), "");
    for (const Step& step : GetParam().steps) {
        const InjectOutcome outcome = step.down ? backend->inject_event(KeyDown{{step.code, step.key}})
                                                : backend->inject_event(KeyUp{{step.code, step.key}});
        ASSERT_NE(outcome.kind, InjectOutcome::Kind::Failed) << outcome.text;
        if (outcome.kind == InjectOutcome::Kind::Ignored) {
            EXPECT_EQ(outcome.text, "unsupported_key");
            layer.actions.push_back("ignored");
        }
    }
    EXPECT_EQ(layer.actions, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sequences, KeyMapping, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(KeyMappingLimits, The33rdDistinctKeyIsIgnoredButHeldKeysStillRepeat) {
    RecordingLayer::Shared layer;
    const auto backend = create_backend(std::make_unique<RecordingLayer>(layer), "");
    for (int i = 1; i <= 24; ++i) {
        backend->inject_event(KeyDown{{"F" + std::to_string(i), ""}});
    }
    for (const char* code : {"Tab", "Enter", "Space", "Backspace", "Escape", "Delete", "Insert", "Home"}) {
        backend->inject_event(KeyDown{{code, ""}});
    }
    EXPECT_EQ(layer.actions.size(), 32u);
    EXPECT_EQ(backend->inject_event(KeyDown{{"End", ""}}).text, "unsupported_key");
    EXPECT_EQ(backend->inject_event(KeyDown{{"F1", ""}}).kind, InjectOutcome::Kind::Applied);
    EXPECT_EQ(layer.actions.back(), "F1 down");
}

TEST(KeyMappingFailures, FailedStepStopsTheRestAndTheKeyIsStillReleasedLater) {
    RecordingLayer::Shared layer;
    layer.failing = {"Control down"};
    const auto backend = create_backend(std::make_unique<RecordingLayer>(layer), "");
    const InjectOutcome outcome = backend->inject_event(KeyDown{{"ControlLeft", "Control"}});
    EXPECT_EQ(outcome.kind, InjectOutcome::Kind::Failed);
    EXPECT_EQ(outcome.text, "failed: Control down");
    backend->inject_event(KeyUp{{"ControlLeft", "Control"}});
    EXPECT_EQ(layer.actions, std::vector<std::string>{"Control up"});
}

}  // namespace
}  // namespace corvane::input
