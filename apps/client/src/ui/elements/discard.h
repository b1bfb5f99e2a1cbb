#pragma once
// Takes a widget off the screen and out of its parent now, and frees it once the event loop is
// back. A render may run in the middle of an event that Qt is handing to each child of a window in
// turn (an activation, a focus move), and the accessibility bridge reads every child it is handed:
// a child freed then would be read after it is gone.
#include <QWidget>

namespace corvane::ui {

inline void discard(QWidget* widget) {
    if (widget == nullptr) {
        return;
    }
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

}  // namespace corvane::ui
