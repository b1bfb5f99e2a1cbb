#pragma once
// Plans which keys to press and release for the controller's key events. Every release follows the
// key its press chose, even when the key value changed in between, and a key held twice (two Shift
// keys) is released only with the last of them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keys/injected_key.h"

namespace corvane::input {

inline constexpr std::size_t kMaxHeldKeys = 32;

struct HeldKey {
    std::string id;
    std::string code;
    std::optional<InjectedKey> injected;  // none for a key that presses nothing ("AltGraph")
};

struct KeyState {
    std::vector<HeldKey> heldKeys;  // press order
    std::optional<std::string> lastKeyDownCode;
};

// The code, or for a key without a physical code ("" or "Unidentified") the code, NUL and the key.
std::string held_key_id(std::string_view code, std::string_view key);

// None when the key cannot be injected (an unknown key, or kMaxHeldKeys already held).
std::optional<std::vector<KeyStep>> plan_key_down(KeyState& state, std::string_view code,
                                                  std::string_view key);
std::vector<KeyStep> plan_key_up(KeyState& state, std::string_view code, std::string_view key);
std::vector<KeyStep> plan_release_all_keys(KeyState& state);

std::optional<InjectedKey> key_from_value(std::string_view code, std::string_view key, bool modifierHeld);

bool key_still_held(const KeyState& state, const InjectedKey& key);

bool named_key_held(const KeyState& state, NamedKey key);
// Control, Alt or Meta is held: characters then act as shortcuts.
bool shortcut_modifier_held(const KeyState& state);

}  // namespace corvane::input
