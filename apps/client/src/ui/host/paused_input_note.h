#pragma once
// The small warning line of a host dialog that holds remote keyboard and mouse until it is answered.
#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace corvane::ui {

QString pausedInputText();

// The line, in the warning colour at 13 pixels and as wide as the dialog's text, added to layout
// after a gap.
QLabel* addPausedInputNote(QVBoxLayout& layout, QWidget& dialog);

}  // namespace corvane::ui
