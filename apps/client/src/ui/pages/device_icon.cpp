#include "ui/pages/device_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace corvane::ui {

QPixmap deviceIconPixmap(DeviceIcon icon, const QColor& colour, int size, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    painter.setPen(QPen(colour, s / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (icon) {
        case DeviceIcon::Phone:
            painter.drawRoundedRect(QRectF(s * 0.3, s * 0.1, s * 0.4, s * 0.8), s * 0.08, s * 0.08);
            painter.drawLine(QPointF(s * 0.45, s * 0.8), QPointF(s * 0.55, s * 0.8));
            break;
        case DeviceIcon::Globe: {
            const QRectF round(s * 0.12, s * 0.12, s * 0.76, s * 0.76);
            painter.drawEllipse(round);
            painter.drawEllipse(QRectF(s * 0.34, s * 0.12, s * 0.32, s * 0.76));
            painter.drawLine(QPointF(s * 0.12, s * 0.5), QPointF(s * 0.88, s * 0.5));
            break;
        }
        case DeviceIcon::Computer:
            painter.drawRoundedRect(QRectF(s * 0.1, s * 0.16, s * 0.8, s * 0.52), s * 0.05, s * 0.05);
            painter.drawLine(QPointF(s * 0.5, s * 0.68), QPointF(s * 0.5, s * 0.84));
            painter.drawLine(QPointF(s * 0.32, s * 0.84), QPointF(s * 0.68, s * 0.84));
            break;
    }
    return pixmap;
}

}  // namespace corvane::ui
