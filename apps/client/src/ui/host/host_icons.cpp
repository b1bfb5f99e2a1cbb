#include "ui/host/host_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace corvane::ui {

namespace {

QPainterPath shieldPath(qreal s) {
    QPainterPath shield;
    shield.moveTo(s * 0.5, s * 0.1);
    shield.lineTo(s * 0.82, s * 0.22);
    shield.cubicTo(s * 0.82, s * 0.55, s * 0.7, s * 0.78, s * 0.5, s * 0.9);
    shield.cubicTo(s * 0.3, s * 0.78, s * 0.18, s * 0.55, s * 0.18, s * 0.22);
    shield.closeSubpath();
    return shield;
}

void drawMonitor(QPainter& painter, qreal s) {
    painter.drawRoundedRect(QRectF(s * 0.1, s * 0.15, s * 0.8, s * 0.55), s * 0.05, s * 0.05);
    painter.drawLine(QPointF(s * 0.5, s * 0.7), QPointF(s * 0.5, s * 0.85));
    painter.drawLine(QPointF(s * 0.3, s * 0.85), QPointF(s * 0.7, s * 0.85));
}

}  // namespace

QPixmap hostIcon(HostIcon icon, const QColor& colour, int size, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, qMax(1.5, size / 14.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal s = size;
    switch (icon) {
        case HostIcon::ScreenShare:
            drawMonitor(painter, s);
            painter.drawLine(QPointF(s * 0.5, s * 0.55), QPointF(s * 0.5, s * 0.3));
            painter.drawLine(QPointF(s * 0.4, s * 0.4), QPointF(s * 0.5, s * 0.3));
            painter.drawLine(QPointF(s * 0.6, s * 0.4), QPointF(s * 0.5, s * 0.3));
            break;
        case HostIcon::Monitor:
            drawMonitor(painter, s);
            break;
        case HostIcon::AppWindow:
            painter.drawRoundedRect(QRectF(s * 0.12, s * 0.18, s * 0.76, s * 0.64), s * 0.05, s * 0.05);
            painter.drawLine(QPointF(s * 0.12, s * 0.34), QPointF(s * 0.88, s * 0.34));
            break;
        case HostIcon::Television:
            painter.drawRoundedRect(QRectF(s * 0.1, s * 0.28, s * 0.8, s * 0.55), s * 0.05, s * 0.05);
            painter.drawLine(QPointF(s * 0.35, s * 0.1), QPointF(s * 0.5, s * 0.28));
            painter.drawLine(QPointF(s * 0.65, s * 0.1), QPointF(s * 0.5, s * 0.28));
            break;
        case HostIcon::Timer:
            painter.drawEllipse(QRectF(s * 0.18, s * 0.22, s * 0.64, s * 0.64));
            painter.drawLine(QPointF(s * 0.5, s * 0.54), QPointF(s * 0.5, s * 0.36));
            painter.drawLine(QPointF(s * 0.4, s * 0.1), QPointF(s * 0.6, s * 0.1));
            break;
        case HostIcon::VerifiedUser:
            // A shield with a tick.
            painter.drawPath(shieldPath(s));
            painter.drawLine(QPointF(s * 0.36, s * 0.5), QPointF(s * 0.46, s * 0.6));
            painter.drawLine(QPointF(s * 0.46, s * 0.6), QPointF(s * 0.65, s * 0.4));
            break;
        case HostIcon::ShieldCrossed:
            painter.drawPath(shieldPath(s));
            painter.drawLine(QPointF(s * 0.08, s * 0.08), QPointF(s * 0.92, s * 0.92));
            break;
        case HostIcon::Key:
            // A ring with a shaft and two teeth.
            painter.drawEllipse(QRectF(s * 0.1, s * 0.32, s * 0.36, s * 0.36));
            painter.drawLine(QPointF(s * 0.46, s * 0.5), QPointF(s * 0.9, s * 0.5));
            painter.drawLine(QPointF(s * 0.78, s * 0.5), QPointF(s * 0.78, s * 0.66));
            painter.drawLine(QPointF(s * 0.66, s * 0.5), QPointF(s * 0.66, s * 0.62));
            break;
        case HostIcon::PadlockClock:
            // A padlock with a small clock over its lower right corner.
            painter.drawRoundedRect(QRectF(s * 0.1, s * 0.42, s * 0.5, s * 0.42), s * 0.05, s * 0.05);
            painter.drawArc(QRectF(s * 0.2, s * 0.14, s * 0.3, s * 0.4), 0, 180 * 16);
            painter.drawLine(QPointF(s * 0.2, s * 0.34), QPointF(s * 0.2, s * 0.42));
            painter.drawLine(QPointF(s * 0.5, s * 0.34), QPointF(s * 0.5, s * 0.42));
            painter.drawEllipse(QRectF(s * 0.54, s * 0.54, s * 0.38, s * 0.38));
            painter.drawLine(QPointF(s * 0.73, s * 0.73), QPointF(s * 0.73, s * 0.62));
            painter.drawLine(QPointF(s * 0.73, s * 0.73), QPointF(s * 0.82, s * 0.73));
            break;
        case HostIcon::Bell: {
            QPainterPath bell;
            bell.moveTo(s * 0.22, s * 0.72);
            bell.cubicTo(s * 0.3, s * 0.6, s * 0.26, s * 0.2, s * 0.5, s * 0.18);
            bell.cubicTo(s * 0.74, s * 0.2, s * 0.7, s * 0.6, s * 0.78, s * 0.72);
            bell.closeSubpath();
            painter.drawPath(bell);
            painter.drawLine(QPointF(s * 0.44, s * 0.84), QPointF(s * 0.56, s * 0.84));
            painter.drawLine(QPointF(s * 0.1, s * 0.3), QPointF(s * 0.16, s * 0.4));
            painter.drawLine(QPointF(s * 0.9, s * 0.3), QPointF(s * 0.84, s * 0.4));
            break;
        }
        case HostIcon::Speaker: {
            QPainterPath speaker;
            speaker.moveTo(s * 0.12, s * 0.38);
            speaker.lineTo(s * 0.3, s * 0.38);
            speaker.lineTo(s * 0.52, s * 0.18);
            speaker.lineTo(s * 0.52, s * 0.82);
            speaker.lineTo(s * 0.3, s * 0.62);
            speaker.lineTo(s * 0.12, s * 0.62);
            speaker.closeSubpath();
            painter.drawPath(speaker);
            painter.drawArc(QRectF(s * 0.48, s * 0.36, s * 0.2, s * 0.28), -60 * 16, 120 * 16);
            painter.drawArc(QRectF(s * 0.46, s * 0.22, s * 0.4, s * 0.56), -60 * 16, 120 * 16);
            break;
        }
    }
    return pixmap;
}

}  // namespace corvane::ui
