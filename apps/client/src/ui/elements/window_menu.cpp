#include "ui/elements/window_menu.h"

#include <QEvent>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>

#include "theme/app_theme.h"
#include "theme/control_looks.h"
#include "theme/palette.h"

namespace corvane::ui {

namespace {

constexpr int kRadius = 12;

QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

}  // namespace

WindowMenu::WindowMenu(QWidget& anchor) : QMenu(&anchor), anchor_(anchor) {
    applyLook();
}

QPoint WindowMenu::place(const QRect& anchor, QSize menu, QSize window) {
    const int x = std::clamp(anchor.left(), 0, std::max(0, window.width() - menu.width()));
    const int below = anchor.bottom() + 1;
    const int y =
        below + menu.height() <= window.height() ? below : std::max(0, anchor.top() - menu.height());
    return {x, y};
}

void WindowMenu::applyLook() {
    const Palette& p = corvane::palette();
    styledWith_ = &p;
    // An open menu is a window of its own, which the main window's palette does not reach.
    setPalette(appColors(p));
    const ControlLook hover = controlLook(p, ControlKind::Plain, ControlState::Hover);
    setStyleSheet(
        QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: %3px; padding: 6px; }"
                       "QMenu::item { color: %4; padding: 8px 20px 8px 8px; border-radius: 8px; }"
                       "QMenu::item:selected { background: %5; color: %6; }"
                       "QMenu::item:disabled { color: %7; }"
                       "QMenu::icon, QMenu::indicator { padding-left: 6px; }")
            .arg(p.surfacePanel.name(), p.surfaceBorder.name())
            .arg(kRadius)
            .arg(p.textColor.name(), rgba(hover.fill), hover.text.name(), p.muted.name()));
}

void WindowMenu::showEvent(QShowEvent* event) {
    QMenu::showEvent(event);
    // Shown but not yet on screen: it moves into the window before it appears.
    QWidget* window = anchor_.window();
    const QRect anchor(anchor_.mapTo(window, QPoint(0, 0)), anchor_.size());
    const QPoint at = place(anchor, size(), window->size());
    move(window->mapToGlobal(at));
}

void WindowMenu::resizeEvent(QResizeEvent* event) {
    QMenu::resizeEvent(event);
    // Its corners are cut round: a window has no see-through corners without a compositor.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void WindowMenu::changeEvent(QEvent* event) {
    QMenu::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && styledWith_ != &corvane::palette()) {
        applyLook();
    }
}

}  // namespace corvane::ui
