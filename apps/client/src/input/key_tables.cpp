#include "input/key_tables.h"

#include <QtCore/qnamespace.h>

#include <array>
#include <map>
#include <string>
#include <unordered_map>

namespace corvane {
namespace {

struct CodeEntry {
    std::uint16_t usage;
    const char* code;
};

// Keyboard/Keypad page usages from the USB HID Usage Tables.
constexpr CodeEntry kCodes[] = {
    {0x04, "KeyA"},
    {0x05, "KeyB"},
    {0x06, "KeyC"},
    {0x07, "KeyD"},
    {0x08, "KeyE"},
    {0x09, "KeyF"},
    {0x0A, "KeyG"},
    {0x0B, "KeyH"},
    {0x0C, "KeyI"},
    {0x0D, "KeyJ"},
    {0x0E, "KeyK"},
    {0x0F, "KeyL"},
    {0x10, "KeyM"},
    {0x11, "KeyN"},
    {0x12, "KeyO"},
    {0x13, "KeyP"},
    {0x14, "KeyQ"},
    {0x15, "KeyR"},
    {0x16, "KeyS"},
    {0x17, "KeyT"},
    {0x18, "KeyU"},
    {0x19, "KeyV"},
    {0x1A, "KeyW"},
    {0x1B, "KeyX"},
    {0x1C, "KeyY"},
    {0x1D, "KeyZ"},
    {0x1E, "Digit1"},
    {0x1F, "Digit2"},
    {0x20, "Digit3"},
    {0x21, "Digit4"},
    {0x22, "Digit5"},
    {0x23, "Digit6"},
    {0x24, "Digit7"},
    {0x25, "Digit8"},
    {0x26, "Digit9"},
    {0x27, "Digit0"},
    {0x28, "Enter"},
    {0x29, "Escape"},
    {0x2A, "Backspace"},
    {0x2B, "Tab"},
    {0x2C, "Space"},
    {0x2D, "Minus"},
    {0x2E, "Equal"},
    {0x2F, "BracketLeft"},
    {0x30, "BracketRight"},
    {0x31, "Backslash"},
    {0x33, "Semicolon"},
    {0x34, "Quote"},
    {0x35, "Backquote"},
    {0x36, "Comma"},
    {0x37, "Period"},
    {0x38, "Slash"},
    {0x39, "CapsLock"},
    {0x3A, "F1"},
    {0x3B, "F2"},
    {0x3C, "F3"},
    {0x3D, "F4"},
    {0x3E, "F5"},
    {0x3F, "F6"},
    {0x40, "F7"},
    {0x41, "F8"},
    {0x42, "F9"},
    {0x43, "F10"},
    {0x44, "F11"},
    {0x45, "F12"},
    {0x46, "PrintScreen"},
    {0x47, "ScrollLock"},
    {0x48, "Pause"},
    {0x49, "Insert"},
    {0x4A, "Home"},
    {0x4B, "PageUp"},
    {0x4C, "Delete"},
    {0x4D, "End"},
    {0x4E, "PageDown"},
    {0x4F, "ArrowRight"},
    {0x50, "ArrowLeft"},
    {0x51, "ArrowDown"},
    {0x52, "ArrowUp"},
    {0x53, "NumLock"},
    {0x54, "NumpadDivide"},
    {0x55, "NumpadMultiply"},
    {0x56, "NumpadSubtract"},
    {0x57, "NumpadAdd"},
    {0x58, "NumpadEnter"},
    {0x59, "Numpad1"},
    {0x5A, "Numpad2"},
    {0x5B, "Numpad3"},
    {0x5C, "Numpad4"},
    {0x5D, "Numpad5"},
    {0x5E, "Numpad6"},
    {0x5F, "Numpad7"},
    {0x60, "Numpad8"},
    {0x61, "Numpad9"},
    {0x62, "Numpad0"},
    {0x63, "NumpadDecimal"},
    {0x64, "IntlBackslash"},
    {0x65, "ContextMenu"},
    {0x67, "NumpadEqual"},
    {0x68, "F13"},
    {0x69, "F14"},
    {0x6A, "F15"},
    {0x6B, "F16"},
    {0x6C, "F17"},
    {0x6D, "F18"},
    {0x6E, "F19"},
    {0x6F, "F20"},
    {0x70, "F21"},
    {0x71, "F22"},
    {0x72, "F23"},
    {0x73, "F24"},
    {0x87, "IntlRo"},
    {0x89, "IntlYen"},
    {0xE0, "ControlLeft"},
    {0xE1, "ShiftLeft"},
    {0xE2, "AltLeft"},
    {0xE3, "MetaLeft"},
    {0xE4, "ControlRight"},
    {0xE5, "ShiftRight"},
    {0xE6, "AltRight"},
    {0xE7, "MetaRight"},
};
static_assert(std::size(kCodes) == 120);

const std::unordered_map<HidUsage, std::string_view>& codes() {
    static const auto table = [] {
        std::unordered_map<HidUsage, std::string_view> map;
        for (const auto& entry : kCodes) {
            map.emplace(kKeyboardPage | entry.usage, entry.code);
        }
        return map;
    }();
    return table;
}

const std::map<std::string_view, std::string_view, std::less<>>& fixedNames() {
    static const auto table = [] {
        std::map<std::string_view, std::string_view, std::less<>> map;
        for (const char* own :
             {"Escape", "Backspace", "Tab", "CapsLock", "PrintScreen", "ScrollLock", "Pause", "Insert",
              "Home", "PageUp", "Delete", "End", "PageDown", "ArrowRight", "ArrowLeft", "ArrowDown",
              "ArrowUp", "NumLock", "ContextMenu"}) {
            map.emplace(own, own);
        }
        static const std::array<std::string, 24> functionKeys = [] {
            std::array<std::string, 24> names;
            for (std::size_t i = 0; i < names.size(); ++i) {
                names[i] = "F" + std::to_string(i + 1);
            }
            return names;
        }();
        for (const auto& name : functionKeys) {
            map.emplace(name, name);
        }
        map.emplace("Enter", "Enter");
        map.emplace("NumpadEnter", "Enter");
        map.emplace("Space", " ");
        map.emplace("ControlLeft", "Control");
        map.emplace("ControlRight", "Control");
        map.emplace("ShiftLeft", "Shift");
        map.emplace("ShiftRight", "Shift");
        map.emplace("AltLeft", "Alt");
        map.emplace("AltRight", "Alt");
        map.emplace("MetaLeft", "Meta");
        map.emplace("MetaRight", "Meta");
        return map;
    }();
    return table;
}

const std::unordered_map<LogicalKeyId, std::string_view>& logicalNames() {
    static const std::unordered_map<LogicalKeyId, std::string_view> table = {
        {Qt::Key_Home, "Home"},         {Qt::Key_End, "End"},        {Qt::Key_PageUp, "PageUp"},
        {Qt::Key_PageDown, "PageDown"}, {Qt::Key_Left, "ArrowLeft"}, {Qt::Key_Right, "ArrowRight"},
        {Qt::Key_Up, "ArrowUp"},        {Qt::Key_Down, "ArrowDown"}, {Qt::Key_Insert, "Insert"},
        {Qt::Key_Delete, "Delete"},     {Qt::Key_Clear, "Clear"},    {Qt::Key_Return, "Enter"},
        {Qt::Key_Enter, "Enter"},
    };
    return table;
}

constexpr DeadKey kDeadKeys[] = {
    {U'\u0300', 0xFE50, U'\u0060', U'\u0060', U"AEIOUaeiouNnWwYy"},
    {U'\u0301', 0xFE51, U'\u0027', U'\u00B4', U"AEIOUYaeiouyCcNnSsZzGgKkLlRrWwMmPp"},
    {U'\u0302', 0xFE52, U'\u005E', U'\u005E', U"AEIOUaeiouCcGgHhJjSsWwYyZz"},
    {U'\u0303', 0xFE53, U'\u007E', U'\u007E', U"ANOanoIiUuEeYyVv"},
    {U'\u0304', 0xFE54, U'\u00AF', U'\u00AF', U"AaEeIiOoUu"},
    {U'\u0306', 0xFE55, U'\u02D8', U'\u02D8', U"AaGgUuEeIiOo"},
    {U'\u0307', 0xFE56, U'\u02D9', U'\u02D9', U"CcEeGgIZz"},
    {U'\u0308', 0xFE57, U'\u0022', U'\u00A8', U"AEIOUYaeiouyHhWwXxt"},
    {U'\u030A', 0xFE58, U'\u00B0', U'\u00B0', U"AaUuwy"},
    {U'\u030B', 0xFE59, U'\u02DD', U'\u02DD', U"OoUu"},
    {U'\u030C', 0xFE5A, U'\u02C7', U'\u02C7', U"CcDdEeNnRrSsTtZzAaIiOoUuGgKkLl"},
    {U'\u0327', 0xFE5B, U'\u00B8', U'\u00B8', U"CcSsTtGgKkLlNnRrEe"},
    {U'\u0328', 0xFE5C, U'\u02DB', U'\u02DB', U"AaEeIiUuOo"},
};

}  // namespace

std::optional<std::string_view> codeForUsage(HidUsage usage) {
    const auto found = codes().find(usage);
    if (found == codes().end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::string_view> fixedKeyName(std::string_view code) {
    const auto found = fixedNames().find(code);
    if (found == fixedNames().end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::string_view> logicalKeyName(LogicalKeyId id) {
    const auto found = logicalNames().find(id);
    if (found == logicalNames().end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::string_view> numpadNavigationName(std::string_view code) {
    static const std::map<std::string_view, std::string_view, std::less<>> table = {
        {"Numpad0", "Insert"},    {"Numpad1", "End"},    {"Numpad2", "ArrowDown"},    {"Numpad3", "PageDown"},
        {"Numpad4", "ArrowLeft"}, {"Numpad5", "Clear"},  {"Numpad6", "ArrowRight"},   {"Numpad7", "Home"},
        {"Numpad8", "ArrowUp"},   {"Numpad9", "PageUp"}, {"NumpadDecimal", "Delete"},
    };
    const auto found = table.find(code);
    if (found == table.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool isModifierCode(std::string_view code) {
    for (std::string_view modifier : {"ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft",
                                      "AltRight", "MetaLeft", "MetaRight", "CapsLock"}) {
        if (code == modifier) {
            return true;
        }
    }
    return false;
}

const DeadKey* deadKeyByKeysym(std::uint32_t keysym) {
    for (const auto& dead : kDeadKeys) {
        if (dead.keysym == keysym) {
            return &dead;
        }
    }
    return nullptr;
}

const DeadKey* deadKeyByMark(char32_t mark) {
    for (const auto& dead : kDeadKeys) {
        if (dead.mark == mark) {
            return &dead;
        }
    }
    return nullptr;
}

}  // namespace corvane
