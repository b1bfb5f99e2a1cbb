#pragma once
// The control that opened a dialog, so that a dialog the person cancels gives the focus back to
// it. The focus need not be on that control when the dialog opens: a screen reader presses a
// button through its action without moving the focus there, and so does a program. So every
// button's press is noted, until the focus next moves.
class QWidget;

namespace corvane::ui {

// From then on every button of the application tells of its presses. Called once before the first
// window is built; later calls do nothing.
void watchPresses();

// What opens a dialog over `window` now: the button last pressed in it since the focus last
// moved, else the named control the window's focus rests on; none when neither is known.
QWidget* dialogOpener(QWidget& window);

}  // namespace corvane::ui
