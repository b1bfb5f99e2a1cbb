#pragma once
// The chord that gives the local keyboard back to the application while the remote view has it:
// Control, Alt and Shift held together, completed by pressing one of them.
class QKeyEvent;

namespace corvane::ui {

bool keyboardBackChord(const QKeyEvent& event);

}  // namespace corvane::ui
