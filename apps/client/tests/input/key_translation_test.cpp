// Key translation as the remote view drives it: Qt key events, built the way X11 delivers them for
// a few layouts, in; key messages out.
#include <linux/input-event-codes.h>

#include <QKeyEvent>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/key_values.h"
#include "input/qt_key_event.h"
#include "input/remote_key_translator.h"

using corvane::KeyAction;
using corvane::KeyEventInfo;
using corvane::RemoteKeyTranslator;

namespace {

constexpr std::uint32_t kNumLock = 0x10;

// One key event as X11 reports it: evdev key code, Qt key, typed text, keysym, native modifiers.
struct Key {
    KeyAction action;
    std::uint32_t evdev;
    int qtKey;
    QString text;
    std::uint32_t keysym = 0;
    std::uint32_t modifiers = 0;
};

Key down(std::uint32_t evdev, int qtKey, QString text = {}, std::uint32_t keysym = 0,
         std::uint32_t mods = 0) {
    return {KeyAction::Down, evdev, qtKey, std::move(text), keysym, mods};
}
Key up(std::uint32_t evdev, int qtKey, QString text = {}, std::uint32_t keysym = 0, std::uint32_t mods = 0) {
    return {KeyAction::Up, evdev, qtKey, std::move(text), keysym, mods};
}
Key repeat(std::uint32_t evdev, int qtKey, QString text = {}) {
    return {KeyAction::Repeat, evdev, qtKey, std::move(text)};
}

QKeyEvent qtEvent(const Key& key) {
    const auto type = key.action == KeyAction::Up ? QEvent::KeyRelease : QEvent::KeyPress;
    return QKeyEvent(type, key.qtKey, Qt::NoModifier, key.evdev + 8, key.keysym, key.modifiers, key.text,
                     key.action == KeyAction::Repeat);
}

std::string render(const corvane::json::Json& message) {
    return message["kind"].get<std::string>() + " " + message["code"].get<std::string>() + " " +
           message["key"].get<std::string>();
}

std::vector<std::string> translateAll(RemoteKeyTranslator& translator, const std::vector<Key>& keys) {
    std::vector<std::string> out;
    for (const Key& key : keys) {
        const QKeyEvent event = qtEvent(key);
        for (const auto& message : translator.translate(corvane::keyEventInfo(event))) {
            out.push_back(render(message));
        }
    }
    return out;
}

// Dead keys as a German or French layout reports them.
Key deadAcute(KeyAction action = KeyAction::Down) {
    return {action, KEY_EQUAL, Qt::Key_Dead_Acute, {}, 0xFE51};
}
Key deadGrave() {
    return down(KEY_GRAVE, Qt::Key_Dead_Grave, {}, 0xFE50);
}

struct Case {
    const char* name;
    std::vector<Key> keys;
    std::vector<std::string> expected;
};

class KeyTranslation : public ::testing::TestWithParam<Case> {};

TEST_P(KeyTranslation, SendsTheExpectedMessages) {
    RemoteKeyTranslator translator;
    EXPECT_EQ(translateAll(translator, GetParam().keys), GetParam().expected);
}

const QString euro = QStringLiteral("€");

INSTANTIATE_TEST_SUITE_P(
    Layouts, KeyTranslation,
    ::testing::Values(
        Case{"repeats_never_leave",
             {down(KEY_LEFTSHIFT, Qt::Key_Shift), repeat(KEY_LEFTSHIFT, Qt::Key_Shift),
              down(KEY_A, Qt::Key_A, "a"), repeat(KEY_A, Qt::Key_A, "a"), up(KEY_A, Qt::Key_A, "a")},
             {"key_down ShiftLeft Shift", "key_down KeyA a", "key_up KeyA a"}},
        Case{"key_outside_the_table_sends_nothing",
             {down(KEY_MUTE, Qt::Key_VolumeMute), up(KEY_MUTE, Qt::Key_VolumeMute)},
             {}},
        Case{"control_letter_takes_the_label",
             {down(KEY_LEFTCTRL, Qt::Key_Control), down(KEY_A, Qt::Key_A, "\x01")},
             {"key_down ControlLeft Control", "key_down KeyA a"}},
        Case{"shift_released_first_changes_the_release",
             {down(KEY_LEFTSHIFT, Qt::Key_Shift), down(KEY_1, Qt::Key_Exclam, "!"),
              up(KEY_LEFTSHIFT, Qt::Key_Shift), up(KEY_1, Qt::Key_1, "1")},
             {"key_down ShiftLeft Shift", "key_down Digit1 !", "key_up ShiftLeft Shift", "key_up Digit1 1"}},
        Case{"numpad_with_numlock_off_navigates",
             {down(KEY_KP7, Qt::Key_Home), down(KEY_KP5, 0), down(KEY_KPDOT, Qt::Key_Delete)},
             {"key_down Numpad7 Home", "key_down Numpad5 Clear", "key_down NumpadDecimal Delete"}},
        Case{"numpad_with_numlock_on_types_digits",
             {down(KEY_KP7, Qt::Key_7, "7", 0, kNumLock), down(KEY_KP5, 0, {}, 0, kNumLock)},
             {"key_down Numpad7 7", "key_down Numpad5 Unidentified"}},
        Case{"right_alt_without_altgr_is_alt",
             {down(KEY_RIGHTALT, Qt::Key_Alt), down(KEY_E, Qt::Key_E, "e")},
             {"key_down AltRight Alt", "key_down KeyE e"}},
        Case{"altgr_reaches_the_host_as_altgraph_with_its_character",
             {down(KEY_RIGHTALT, Qt::Key_AltGr, {}, 0xFE03), down(KEY_E, 0x20AC, euro),
              up(KEY_E, 0x20AC, euro), up(KEY_RIGHTALT, Qt::Key_AltGr, {}, 0xFE03)},
             {"key_down AltRight AltGraph", "key_down KeyE €", "key_up KeyE €", "key_up AltRight AltGraph"}},
        Case{"altgr_by_keysym_only",
             {down(KEY_RIGHTALT, 0, {}, 0xFE03), down(KEY_Q, Qt::Key_At, "@")},
             {"key_down AltRight AltGraph", "key_down KeyQ @"}},
        Case{"german_layout_names_the_physical_key",
             {down(KEY_Y, Qt::Key_Z, "z"), down(KEY_SEMICOLON, Qt::Key_Odiaeresis, QStringLiteral("ö"))},
             {"key_down KeyY z", "key_down Semicolon ö"}},
        Case{"french_layout_names_the_physical_key",
             {down(KEY_Q, Qt::Key_A, "a"), down(KEY_1, Qt::Key_Ampersand, "&")},
             {"key_down KeyQ a", "key_down Digit1 &"}},
        Case{"keys_beyond_the_us_keyboard",
             {down(KEY_102ND, Qt::Key_Less, "<"), down(KEY_RO, Qt::Key_Backslash, "\\"),
              down(KEY_COMPOSE, Qt::Key_Menu), down(KEY_F24, Qt::Key_F24),
              down(KEY_KPENTER, Qt::Key_Enter, "\r"), down(KEY_SPACE, Qt::Key_Space, " ")},
             {"key_down IntlBackslash <", "key_down IntlRo \\", "key_down ContextMenu ContextMenu",
              "key_down F24 F24", "key_down NumpadEnter Enter", "key_down Space  "}},
        Case{"dead_acute_then_e_composes",
             {deadAcute(), deadAcute(KeyAction::Up), down(KEY_E, Qt::Key_E, "e"), up(KEY_E, Qt::Key_E, "e")},
             {"key_down KeyE é", "key_up KeyE é"}},
        Case{"dead_acute_shift_e_keeps_shift",
             {deadAcute(), down(KEY_LEFTSHIFT, Qt::Key_Shift), down(KEY_E, Qt::Key_E, "E")},
             {"key_down ShiftLeft Shift", "key_down KeyE É"}},
        Case{"dead_acute_then_space_types_the_spacing_form",
             {deadAcute(), down(KEY_SPACE, Qt::Key_Space, " "), up(KEY_SPACE, Qt::Key_Space, " ")},
             {"key_down Unidentified '", "key_up Unidentified '"}},
        Case{"dead_acute_twice",
             {deadAcute(), deadAcute()},
             {"key_down Unidentified ´", "key_up Unidentified ´"}},
        Case{"dead_diaeresis_twice",
             {down(KEY_EQUAL, Qt::Key_Dead_Diaeresis, {}, 0xFE57),
              down(KEY_EQUAL, Qt::Key_Dead_Diaeresis, {}, 0xFE57)},
             {"key_down Unidentified ¨", "key_up Unidentified ¨"}},
        Case{"dead_caron_twice_by_qt_key_alone",
             {down(KEY_EQUAL, Qt::Key_Dead_Caron), down(KEY_EQUAL, Qt::Key_Dead_Caron)},
             {"key_down Unidentified ˇ", "key_up Unidentified ˇ"}},
        Case{"another_dead_key_replaces_the_waiting_one",
             {deadAcute(), deadGrave(), down(KEY_A, Qt::Key_A, "a")},
             {"key_down Unidentified '", "key_up Unidentified '", "key_down KeyA à"}},
        Case{"a_letter_that_does_not_compose",
             {deadAcute(), down(KEY_X, Qt::Key_X, "x"), up(KEY_X, Qt::Key_X, "x")},
             {"key_down Unidentified '", "key_up Unidentified '", "key_down KeyX x", "key_up KeyX x"}},
        Case{"only_the_marks_bases_compose",
             {down(KEY_MINUS, Qt::Key_Dead_Macron, {}, 0xFE54), down(KEY_Y, Qt::Key_Y, "y")},
             {"key_down Unidentified ¯", "key_up Unidentified ¯", "key_down KeyY y"}},
        Case{"composition_is_canonical",
             {down(KEY_MINUS, Qt::Key_Dead_Abovedot, {}, 0xFE56), down(KEY_I, Qt::Key_I, "I"),
              down(KEY_MINUS, Qt::Key_Dead_Diaeresis, {}, 0xFE57), down(KEY_T, Qt::Key_T, "t")},
             {"key_down KeyI İ", "key_down KeyT ẗ"}},
        Case{"backspace_and_enter_drop_the_dead_key",
             {deadAcute(), down(KEY_BACKSPACE, Qt::Key_Backspace, "\b"), deadAcute(),
              down(KEY_ENTER, Qt::Key_Return, "\r"), down(KEY_E, Qt::Key_E, "e")},
             {"key_down Backspace Backspace", "key_down Enter Enter", "key_down KeyE e"}},
        Case{"a_dead_key_reported_only_by_its_combining_character",
             {down(KEY_EQUAL, 0, QString(QChar(0x0301))), up(KEY_EQUAL, 0, QString(QChar(0x0301))),
              down(KEY_E, Qt::Key_E, "e")},
             {"key_down KeyE é"}},
        Case{"a_composed_character_without_a_physical_key_is_tapped",
             {deadAcute(), down(0, 0, "e"), up(0, 0, "e")},
             {"key_down Unidentified é", "key_up Unidentified é"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(KeyTranslationReset, ReleaseAfterResetIsPlain) {
    RemoteKeyTranslator translator;
    EXPECT_EQ(translateAll(translator, {deadAcute(), down(KEY_E, Qt::Key_E, "e")}),
              std::vector<std::string>{"key_down KeyE é"});
    translator.reset();
    EXPECT_EQ(translateAll(translator, {up(KEY_E, Qt::Key_E, "e")}),
              std::vector<std::string>{"key_up KeyE e"});
    // A dead key that waited before the reset is gone too.
    EXPECT_EQ(translateAll(translator, {deadAcute()}), std::vector<std::string>{});
    translator.reset();
    EXPECT_EQ(translateAll(translator, {down(KEY_E, Qt::Key_E, "e")}),
              std::vector<std::string>{"key_down KeyE e"});
}

TEST(KeyCombinations, PressInOrderReleaseInReverse) {
    auto rendered = [](const std::vector<corvane::KeyPair>& keys) {
        std::vector<std::string> out;
        for (const auto& message : corvane::keyCombinationEvents(keys)) {
            out.push_back(render(message));
        }
        return out;
    };
    EXPECT_EQ(rendered({}), std::vector<std::string>{});
    EXPECT_EQ(rendered({{"Escape", "Escape"}}),
              (std::vector<std::string>{"key_down Escape Escape", "key_up Escape Escape"}));
    EXPECT_EQ(rendered({{"ControlLeft", "Control"}, {"AltLeft", "Alt"}, {"Delete", "Delete"}}),
              (std::vector<std::string>{"key_down ControlLeft Control", "key_down AltLeft Alt",
                                        "key_down Delete Delete", "key_up Delete Delete",
                                        "key_up AltLeft Alt", "key_up ControlLeft Control"}));
    // Members in the order kind, code, key.
    EXPECT_EQ(corvane::keyCombinationEvents({{"Escape", "Escape"}}).front().dump(),
              R"({"kind":"key_down","code":"Escape","key":"Escape"})");
}

}  // namespace
