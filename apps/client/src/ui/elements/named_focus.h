#pragma once
// Where the keyboard's focus may rest: on a control a person sees and a screen reader can name.
// When what held the focus hides, or a page or dialog comes on screen, the focus goes to such a
// control, never stays on a hidden one nor on a filler that says nothing.
class QWidget;

namespace corvane::ui {

// The widget takes the focus from Tab, is shown and enabled, and has an accessible name.
bool namedControl(const QWidget& widget);

// The first named control inside `area` (or `area` itself) in the order Tab moves through it;
// none when it has none.
QWidget* firstNamedControl(QWidget& area);

// Unless the focus of the area's window rests on a named control inside the area, gives it to the
// area's first named control. Returns where the focus is meant to be (none when nothing fits).
QWidget* focusNamedControl(QWidget& area);

}  // namespace corvane::ui
