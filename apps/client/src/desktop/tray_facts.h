#pragma once
// The tray state of a hub desk client and its satellites, and the close that ends their sessions.
#include <QCoroTask>

#include "desktop/tray_state.h"

namespace corvane {

class DeskClient;

TrayState trayStateOf(DeskClient& hub);
// A close that ends the sessions: every session of the hub and its satellites whose end is not
// already under way ends with "app_closed" (not awaited).
void endSessionsOnClose(DeskClient& hub);
// The tray's "quit": every session ends at once, and this completes when all have ended. The hub
// ends a live session it hosts with "host_stopped", any other with "app_closed"; every satellite
// with "app_closed".
QCoro::Task<> endSessionsForQuit(DeskClient& hub);
// The tray's "endSession": the hub's session ends with its own stop code, then each satellite's
// with its own, one after another.
QCoro::Task<> endSessionsFromTray(DeskClient& hub);

}  // namespace corvane
