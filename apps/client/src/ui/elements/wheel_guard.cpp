#include "ui/elements/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

namespace corvane::ui {

namespace {

// A control whose value the wheel changes. A scroll bar is the wheel's own target and stays out.
bool wheelValueControl(const QWidget& widget) {
    return qobject_cast<const QComboBox*>(&widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
           (qobject_cast<const QAbstractSlider*>(&widget) != nullptr &&
            qobject_cast<const QScrollBar*>(&widget) == nullptr);
}

// The control a wheel over `widget` would change: the widget itself or the control it is part of
// (a spin box's line edit).
QWidget* wheelControlOf(QWidget* widget) {
    for (QWidget* at = widget; at != nullptr && !at->isWindow(); at = at->parentWidget()) {
        if (wheelValueControl(*at)) {
            return at;
        }
    }
    return nullptr;
}

QAbstractScrollArea* wheelPageOf(QWidget* control) {
    for (QWidget* at = control->parentWidget(); at != nullptr && !at->isWindow(); at = at->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(at)) {
            // A control inside the area's own view; the area's scroll bars are not its page.
            if (area->viewport()->isAncestorOf(control)) {
                return area;
            }
        }
    }
    return nullptr;
}

}  // namespace

WheelGuard::WheelGuard(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish) {
        // The wheel does not hand these controls the focus; a click or the Tab key does.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && wheelValueControl(*widget) && widget->focusPolicy() == Qt::WheelFocus) {
            widget->setFocusPolicy(Qt::StrongFocus);
        }
        return false;
    }
    if (event->type() != QEvent::Wheel) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* control = widget != nullptr ? wheelControlOf(widget) : nullptr;
    if (control == nullptr || control->hasFocus() || control->isAncestorOf(QApplication::focusWidget())) {
        return false;
    }
    QAbstractScrollArea* page = wheelPageOf(control);
    if (page == nullptr) {
        return false;
    }
    // The page scrolls as if the wheel were over its empty space.
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPointF at = page->viewport()->mapFromGlobal(wheel->globalPosition());
    QWheelEvent forwarded(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                          wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                          wheel->source());
    QCoreApplication::sendEvent(page->viewport(), &forwarded);
    wheel->accept();
    return true;
}

}  // namespace corvane::ui
