#pragma once
// The fixed tables of remote key translation: physical keys by USB HID usage with their W3C UI
// Events code values, the key values that belong to a code or a logical key, and the dead keys of
// X11 layouts with the marks they put on the next letter. Built once; every lookup is a map access.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// USB HID usage: usage page in the upper 16 bits, usage in the lower 16.
using HidUsage = std::uint32_t;
constexpr HidUsage kKeyboardPage = 0x0007'0000;

// A logical key id: bits 32 to 39 name a plane, the low 32 bits hold a value. Plane 0 holds
// Qt::Key values; plane 0x15 holds X11 keysyms of keys that have no logical key of their own.
using LogicalKeyId = std::uint64_t;
constexpr std::uint64_t kKeysymPlane = 0x15;
constexpr LogicalKeyId keysymKeyId(std::uint32_t keysym) {
    return (kKeysymPlane << 32) | keysym;
}

// One dead key of the table.
struct DeadKey {
    char32_t mark;              // the combining mark
    std::uint32_t keysym;       // X11 dead-key keysym
    char32_t spacing;           // typed when the dead key cannot compose
    char32_t twice;             // typed when the same dead key is pressed twice
    std::u32string_view bases;  // the only letters that compose with the mark
};

// The code value of a physical key, or none for a key outside the 120 known ones.
std::optional<std::string_view> codeForUsage(HidUsage usage);
// The key value a code always has ("Enter", "Shift", "F5", " "), or none.
std::optional<std::string_view> fixedKeyName(std::string_view code);
// The key value of a named logical key (Home, End, the arrows, Enter, ...), or none.
std::optional<std::string_view> logicalKeyName(LogicalKeyId id);
// The navigation key a numpad key means while NumLock is off, or none.
std::optional<std::string_view> numpadNavigationName(std::string_view code);
// Shift, Control, Alt, Meta (each side) and CapsLock: they leave a waiting dead key in place.
bool isModifierCode(std::string_view code);
const DeadKey* deadKeyByKeysym(std::uint32_t keysym);
const DeadKey* deadKeyByMark(char32_t mark);

}  // namespace corvane
