#pragma once
// What the runner does to its main window when asked to bring it up or put it away.
class QWidget;

namespace corvane::runner {

// Restores the window when it is minimised, else shows it; then brings it to the front.
void presentWindow(QWidget& window);
void minimizeWindow(QWidget& window);

}  // namespace corvane::runner
