#pragma once
// The keys the helper presses by name rather than by the character they type.
#include <optional>
#include <string_view>

namespace corvane::input {

enum class NamedKey {
    // clang-format off
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    F13, F14, F15, F16, F17, F18, F19, F20, F21, F22, F23, F24,
    Tab, Enter, Space, Backspace, Escape, Delete, Insert, Home, End, PageUp, PageDown,
    ArrowUp, ArrowDown, ArrowLeft, ArrowRight, CapsLock, NumLock, ScrollLock, PrintScreen, Pause,
    ContextMenu, Shift, Control, Alt, Meta,
    // clang-format on
};

// The named key for a whole W3C code or key name ("ShiftRight" and "ShiftLeft" both give Shift,
// every Meta name gives the left Meta key, "NumpadEnter" the main Enter key).
std::optional<NamedKey> named_key(std::string_view name);

// A stable name of the key, as in the table (the left variant for modifiers).
std::string_view named_key_name(NamedKey key);

// Control, Alt or Meta: a held one turns typed characters into shortcuts.
bool is_shortcut_modifier(NamedKey key);

}  // namespace corvane::input
