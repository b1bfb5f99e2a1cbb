#include "ui/session/surface_input.h"

namespace corvane::ui {
namespace {

constexpr double kPixelsPerNotch = 100;
constexpr double kUnitsPerNotch = 120;

}  // namespace

std::optional<int> remoteButton(bool mouse, Qt::MouseButtons buttons) {
    if (mouse) {
        if (buttons == Qt::LeftButton) {
            return 0;
        }
        if (buttons == Qt::MiddleButton) {
            return 1;
        }
        if (buttons == Qt::RightButton) {
            return 2;
        }
        return std::nullopt;
    }
    if (buttons & Qt::RightButton) {
        return 2;
    }
    if (buttons & Qt::MiddleButton) {
        return 1;
    }
    return 0;
}

QPointF wheelDelta(QPoint pixelDelta, QPoint angleDelta) {
    // Qt counts towards the top and the left as positive; the host scrolls down and right for
    // positive deltas.
    if (!pixelDelta.isNull()) {
        return QPointF(-pixelDelta.x(), -pixelDelta.y());
    }
    return QPointF(-angleDelta.x() * kPixelsPerNotch / kUnitsPerNotch,
                   -angleDelta.y() * kPixelsPerNotch / kUnitsPerNotch);
}

json::Json pointerMove(QPointF point) {
    return json::Json{{"kind", "pointer_move"}, {"x", point.x()}, {"y", point.y()}, {"button", 0}};
}

json::Json pointerDown(QPointF point, int button) {
    return json::Json{{"kind", "pointer_down"}, {"x", point.x()}, {"y", point.y()}, {"button", button}};
}

json::Json pointerUp(int button, std::optional<QPointF> point) {
    json::Json message{{"kind", "pointer_up"}, {"button", button}};
    if (point) {
        message["x"] = point->x();
        message["y"] = point->y();
    }
    return message;
}

json::Json wheel(QPointF delta) {
    return json::Json{{"kind", "wheel"}, {"deltaX", delta.x()}, {"deltaY", delta.y()}};
}

json::Json releaseAll() {
    return json::Json{{"kind", "release_all"}};
}

bool leavesFullscreen(const QKeyEvent& event) {
    return event.type() == QEvent::KeyPress && !event.isAutoRepeat() &&
           (event.key() == Qt::Key_Escape || event.key() == Qt::Key_F11);
}

}  // namespace corvane::ui
