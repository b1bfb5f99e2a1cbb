#pragma once
// The tray state of a hub desk client and its satellites.
#include "desktop/tray_state.h"

namespace corvane {

class DeskClient;

TrayState trayStateOf(DeskClient& hub);

}  // namespace corvane
