#pragma once
// The keyboard's focus while an area of a window hides and shows again. What Qt does by itself
// falls short twice: it moves the focus out of a hiding area only when that area holds the
// application's focus, so in a window that is not active the window keeps its focus in the hidden
// area and, once active again, gives it to whatever comes next in Tab order; and when the area
// shows again the focus stays wherever it went. So the area's window focus moves to a refuge
// whether or not the window is active, and when the area comes back with the focus still on the
// refuge it goes back to where it was.
#include <QPointer>
#include <QWidget>

namespace corvane::ui {

class FocusRefuge {
public:
    // The area is about to hide: if its window's focus is inside it, the focus goes to the refuge.
    // With `remember` the focus goes back when the area shows again (see areaShown).
    void areaHiding(QWidget& area, QWidget& refuge, bool remember);
    // The area shows again: if the focus is still on the refuge it was handed to, it goes back to
    // the control it left, when that control is still in the area and can take it.
    void areaShown(QWidget& area);
    // The area went for good (it was closed): the focus does not go back to it.
    void forget();

private:
    QPointer<QWidget> left_;
    QPointer<QWidget> refuge_;
};

}  // namespace corvane::ui
