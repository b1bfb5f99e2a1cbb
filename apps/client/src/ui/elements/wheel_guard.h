#pragma once
// Scrolling a page never changes a setting by itself: a drop-down, spin box or slider inside a
// scrolled page takes the mouse wheel only while it has the keyboard focus; otherwise the wheel
// scrolls the page under it. One filter on the application covers every such control; it also
// keeps the wheel from giving these controls the focus.
#include <QObject>

namespace corvane::ui {

class WheelGuard : public QObject {
public:
    // Watches the whole application for as long as it lives.
    explicit WheelGuard(QObject* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace corvane::ui
