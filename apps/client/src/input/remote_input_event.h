#pragma once
// The host's check of one input event from the controller, before anything else is done with it.
#include <optional>
#include <string>

#include "corvane/json/strict.h"

namespace corvane {

// Texts of key events are limited in UTF-8 bytes, as corvane-input measures them: a key the host
// takes is never refused by the helper for its length.
constexpr std::size_t kMaxKeyTextBytes = 64;
constexpr std::size_t kMaxEventBytes = 4096;

// The event with only the members its kind names, in a fixed order and with numbers in the form
// they came in; none when the value is not a valid event.
std::optional<json::Json> remoteInputEvent(const json::Json& value);

// The event's "kind", or the empty text when it has none.
std::string eventKind(const json::Json& event);

}  // namespace corvane
