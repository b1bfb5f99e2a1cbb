#pragma once
// The host's and the session's screens, made for the hub and placed in the main window's frame:
// the request roads with their dialogs, the banners, the session page and its toolbar.
namespace corvane {
class DeskShell;
}

namespace corvane::ui {

// Called once the shell state exists; everything made here is owned by the shell.
void attachMainScreens(DeskShell& shell);

}  // namespace corvane::ui
