#pragma once
// Lines the host's dialogs share: the heading, and the small warning that remote keyboard and
// mouse wait for the answer.
#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace corvane::ui {

// The title, as every dialog sets it (dialogTitle).
QLabel* dialogHeading(const QString& title, QWidget& dialog);

QString pausedInputText();

// The warning, in its colour at 13 pixels and as wide as the dialog's text, added to layout after
// a gap.
QLabel* addPausedInputNote(QVBoxLayout& layout, QWidget& dialog);

}  // namespace corvane::ui
