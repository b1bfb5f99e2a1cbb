#pragma once
// The small line icons of the host's dialogs and banners, drawn in one colour.
#include <QColor>
#include <QPixmap>

namespace corvane::ui {

enum class HostIcon {
    ScreenShare,
    Monitor,
    AppWindow,
    Television,
    Timer,
    Bell,
    Speaker,
    VerifiedUser,
    Key,
    PadlockClock,
    ShieldCrossed
};

QPixmap hostIcon(HostIcon icon, const QColor& colour, int size, qreal devicePixelRatio = 1.0);

}  // namespace corvane::ui
