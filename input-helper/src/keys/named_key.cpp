#include "keys/named_key.h"

#include <array>
#include <utility>

namespace corvane::input {
namespace {

using Entry = std::pair<std::string_view, NamedKey>;

// clang-format off
constexpr std::array kNames = {
    Entry{"F1", NamedKey::F1}, Entry{"F2", NamedKey::F2}, Entry{"F3", NamedKey::F3}, Entry{"F4", NamedKey::F4},
    Entry{"F5", NamedKey::F5}, Entry{"F6", NamedKey::F6}, Entry{"F7", NamedKey::F7}, Entry{"F8", NamedKey::F8},
    Entry{"F9", NamedKey::F9}, Entry{"F10", NamedKey::F10}, Entry{"F11", NamedKey::F11},
    Entry{"F12", NamedKey::F12}, Entry{"F13", NamedKey::F13}, Entry{"F14", NamedKey::F14},
    Entry{"F15", NamedKey::F15}, Entry{"F16", NamedKey::F16}, Entry{"F17", NamedKey::F17},
    Entry{"F18", NamedKey::F18}, Entry{"F19", NamedKey::F19}, Entry{"F20", NamedKey::F20},
    Entry{"F21", NamedKey::F21}, Entry{"F22", NamedKey::F22}, Entry{"F23", NamedKey::F23},
    Entry{"F24", NamedKey::F24},
    Entry{"Tab", NamedKey::Tab}, Entry{"Enter", NamedKey::Enter}, Entry{"NumpadEnter", NamedKey::Enter},
    Entry{"Space", NamedKey::Space}, Entry{"Backspace", NamedKey::Backspace}, Entry{"Escape", NamedKey::Escape},
    Entry{"Delete", NamedKey::Delete}, Entry{"Insert", NamedKey::Insert}, Entry{"Home", NamedKey::Home},
    Entry{"End", NamedKey::End}, Entry{"PageUp", NamedKey::PageUp}, Entry{"PageDown", NamedKey::PageDown},
    Entry{"ArrowUp", NamedKey::ArrowUp}, Entry{"ArrowDown", NamedKey::ArrowDown},
    Entry{"ArrowLeft", NamedKey::ArrowLeft}, Entry{"ArrowRight", NamedKey::ArrowRight},
    Entry{"CapsLock", NamedKey::CapsLock}, Entry{"NumLock", NamedKey::NumLock},
    Entry{"ScrollLock", NamedKey::ScrollLock}, Entry{"PrintScreen", NamedKey::PrintScreen},
    Entry{"Pause", NamedKey::Pause}, Entry{"ContextMenu", NamedKey::ContextMenu},
    Entry{"ShiftLeft", NamedKey::Shift}, Entry{"ShiftRight", NamedKey::Shift},
    Entry{"ControlLeft", NamedKey::Control}, Entry{"ControlRight", NamedKey::Control},
    Entry{"AltLeft", NamedKey::Alt}, Entry{"AltRight", NamedKey::Alt},
    Entry{"MetaLeft", NamedKey::Meta}, Entry{"MetaRight", NamedKey::Meta},
    Entry{"OSLeft", NamedKey::Meta}, Entry{"OSRight", NamedKey::Meta},
};
// clang-format on

}  // namespace

std::optional<NamedKey> named_key(std::string_view name) {
    for (const auto& [entryName, key] : kNames) {
        if (entryName == name) {
            return key;
        }
    }
    return std::nullopt;
}

std::string_view named_key_name(NamedKey key) {
    switch (key) {
        case NamedKey::Shift:
            return "Shift";
        case NamedKey::Control:
            return "Control";
        case NamedKey::Alt:
            return "Alt";
        case NamedKey::Meta:
            return "Meta";
        default:
            break;
    }
    for (const auto& [entryName, entryKey] : kNames) {
        if (entryKey == key) {
            return entryName;
        }
    }
    return "";
}

bool is_shortcut_modifier(NamedKey key) {
    return key == NamedKey::Control || key == NamedKey::Alt || key == NamedKey::Meta;
}

}  // namespace corvane::input
