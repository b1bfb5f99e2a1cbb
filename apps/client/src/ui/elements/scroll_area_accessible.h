#pragma once
// What screen readers are told of a scroll area: its view, its scroll bars while they are shown and
// its corner widget, as Qt tells it, except that a child asked for past the last one is no child,
// and that its view says it has the focus only when it has it itself, not when its area has it.
namespace corvane::ui {

// From then on every QScrollArea and QAbstractScrollArea is told this way. Called before the first
// window is built: the bridge keeps the interface it gave a widget first.
void installScrollAreaAccessible();

}  // namespace corvane::ui
