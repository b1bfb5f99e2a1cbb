#pragma once
// Reads a request object by its "type": every member the type names must have its JSON type,
// members it does not name are ignored. Value limits are not judged here.
#include <optional>

#include "ipc/json.h"
#include "lib/request.h"

namespace corvane::input {

// None when the object is no request of a known shape ("Malformed local input request").
std::optional<Request> decode_request(const Json& object);

// None when the object is no event of a known kind and shape.
std::optional<InputEvent> decode_input_event(const Json& object);

}  // namespace corvane::input
