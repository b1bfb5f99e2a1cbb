#pragma once
// Decides whether an admitted input event may reach the desktop now and, if so, performs it.
// Presses, wheel steps and keys are kept away from windows of protected and more privileged
// processes and from another desktop; every release follows the decision taken at its press.
#include <variant>

#include "ipc/json.h"
#include "lib/helper_state.h"
#include "lib/input_event.h"
#include "lib/replies.h"

namespace corvane::input {

// The result object of the input request, or its error.
using GateAnswer = std::variant<Json, RequestError>;

GateAnswer gate_input(HelperState& state, const InputEvent& event);

}  // namespace corvane::input
