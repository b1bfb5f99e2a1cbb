#include "ui/elements/focus_refuge.h"

#include "ui/elements/named_focus.h"

namespace corvane::ui {

void FocusRefuge::areaHiding(QWidget& area, QWidget& refuge, bool remember) {
    forget();
    // The window's focus, not the application's: in a window that is not active only the window
    // knows where its focus rests.
    QWidget* held = area.window()->focusWidget();
    if (held == nullptr || !area.isAncestorOf(held)) {
        return;
    }
    refuge.setFocus(Qt::OtherFocusReason);
    if (remember) {
        left_ = held;
        refuge_ = &refuge;
    }
}

void FocusRefuge::areaShown(QWidget& area) {
    const QPointer<QWidget> left = left_;
    const QPointer<QWidget> refuge = refuge_;
    forget();
    if (left == nullptr || refuge == nullptr || area.window()->focusWidget() != refuge ||
        !area.isAncestorOf(left) || !namedControl(*left)) {
        return;
    }
    left->setFocus(Qt::OtherFocusReason);
}

void FocusRefuge::forget() {
    left_ = nullptr;
    refuge_ = nullptr;
}

}  // namespace corvane::ui
