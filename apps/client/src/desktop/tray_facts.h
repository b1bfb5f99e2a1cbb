#pragma once
// The tray state of a hub desk client and its satellites, and the close that ends their sessions.
#include "desktop/tray_state.h"

namespace corvane {

class DeskClient;

TrayState trayStateOf(DeskClient& hub);
// A close that ends the sessions: every session of the hub and its satellites whose end is not
// already under way ends with "app_closed" (not awaited).
void endSessionsOnClose(DeskClient& hub);

}  // namespace corvane
