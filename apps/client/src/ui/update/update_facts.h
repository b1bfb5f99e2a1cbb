#pragma once
// Reads the update state the banner and the card are drawn from out of the hub.
#include <functional>

#include "ui/run_action.h"
#include "ui/update/update_view.h"

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

UpdateFacts updateFacts(const DeskClient& hub);
// Runs a control's action on the hub through run (a failure becomes the shell's notice).
std::function<void(UpdateAction)> hubUpdateAct(DeskClient& hub, RunAction run);

}  // namespace corvane::ui
