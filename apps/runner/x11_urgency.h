#pragma once
// The window manager's urgency hint of a top-level window on X11; nothing elsewhere.
class QWidget;

namespace corvane::runner {

void setUrgencyHint(QWidget& window, bool on);
// False also where there is no X11 display.
bool urgencyHint(QWidget& window);

}  // namespace corvane::runner
