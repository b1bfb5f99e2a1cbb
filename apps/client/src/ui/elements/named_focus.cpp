#include "ui/elements/named_focus.h"

#include <QAccessible>
#include <QWidget>

namespace corvane::ui {

bool namedControl(const QWidget& widget) {
    if ((widget.focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !widget.isVisible() || !widget.isEnabled() ||
        widget.focusProxy() != nullptr) {
        return false;
    }
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&widget));
    return reader != nullptr && !reader->text(QAccessible::Name).trimmed().isEmpty();
}

QWidget* firstNamedControl(QWidget& area) {
    QWidget* candidate = &area;
    do {
        if ((candidate == &area || area.isAncestorOf(candidate)) && namedControl(*candidate)) {
            return candidate;
        }
        candidate = candidate->nextInFocusChain();
    } while (candidate != nullptr && candidate != &area);
    return nullptr;
}

QWidget* focusNamedControl(QWidget& area) {
    QWidget* focused = area.window()->focusWidget();
    if (focused != nullptr && (focused == &area || area.isAncestorOf(focused)) && namedControl(*focused)) {
        return focused;
    }
    QWidget* first = firstNamedControl(area);
    if (first != nullptr) {
        first->setFocus(Qt::OtherFocusReason);
    }
    return first;
}

}  // namespace corvane::ui
