#pragma once
// Takes a widget off the screen and out of its parent now, and frees it once the event loop is
// back. A render may run in the middle of an event that Qt is still delivering (a click, a focus
// move), and Qt holds the widgets it delivers to by plain pointers until it is done; once the loop
// is back, nothing does.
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
