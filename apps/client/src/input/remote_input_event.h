#pragma once
// The host's check of one input event from the controller, before anything else is done with it.
#include <optional>
#include <string>

#include "corvane/json/strict.h"

namespace corvane {

// Texts of key events are limited in UTF-16 code units, as every limit on the wire is.
constexpr std::size_t kMaxKeyTextUnits = 64;
constexpr std::size_t kMaxEventBytes = 4096;

// The event with only the members its kind names, in a fixed order and with numbers in the form
// they came in; none when the value is not a valid event.
std::optional<json::Json> remoteInputEvent(const json::Json& value);

// The event's "kind", or the empty text when it has none.
std::string eventKind(const json::Json& event);

}  // namespace corvane
