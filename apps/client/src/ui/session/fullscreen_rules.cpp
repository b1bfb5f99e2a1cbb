#include "ui/session/fullscreen_rules.h"

#include <algorithm>

#include "ui/shell/shell_texts.h"

namespace corvane::ui {

double handleCentre(double width, double fraction) {
    const double margin = std::clamp((width - kHandleWidth) / 4, 0.0, 140.0);
    const double lowest = margin + kHandleWidth / 2.0;
    const double highest = width - margin - kHandleWidth / 2.0;
    if (highest <= lowest) {
        return width / 2;
    }
    return std::clamp(fraction * width, lowest, highest);
}

QRect belowHandle(QSize view, double centre, int top, QSize wanted) {
    const int width = std::min(wanted.width(), std::max(0, view.width() - 16));
    const int height = std::min(wanted.height(), std::max(0, view.height() - top - 8));
    const int right = view.width() - 8 - width;
    const int x = right >= 8 ? std::clamp(static_cast<int>(centre - width / 2.0), 8, right) : 8;
    return {x, top, width, height};
}

QString fullscreenBubbleText(const QString& notice, bool hintVisible) {
    if (!notice.isEmpty()) {
        return notice;
    }
    return hintVisible
               ? QStringLiteral("Session options are in the tab at the top. Esc or F11 leaves fullscreen.")
               : QString();
}

QString fullscreenToolbarHint() {
    return QStringLiteral("Esc or F11 leaves fullscreen. Drag the tab to move it along the top edge.");
}

QString handleAccessibleName(const QString& peerName, int unread, bool offerWaiting) {
    return unreadName(QStringLiteral("Session options for ") + peerName, unread, offerWaiting);
}

}  // namespace corvane::ui
