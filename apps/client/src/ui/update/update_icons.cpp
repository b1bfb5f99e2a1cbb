#include "ui/update/update_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace corvane::ui {

QPixmap updateIcon(UpdateIcon icon, const QColor& colour, int size, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, qMax(1.5, size / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal s = size;
    const auto dot = [&](qreal x, qreal y) {
        painter.save();
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(s * x, s * y), s * 0.06, s * 0.06);
        painter.restore();
    };
    switch (icon) {
        case UpdateIcon::Update:  // a circling arrow
            painter.drawArc(QRectF(s * 0.18, s * 0.18, s * 0.64, s * 0.64), 60 * 16, 300 * 16);
            painter.drawLine(QPointF(s * 0.66, s * 0.12), QPointF(s * 0.68, s * 0.27));
            painter.drawLine(QPointF(s * 0.68, s * 0.27), QPointF(s * 0.53, s * 0.29));
            break;
        case UpdateIcon::Error:
            painter.drawEllipse(QRectF(s * 0.14, s * 0.14, s * 0.72, s * 0.72));
            painter.drawLine(QPointF(s * 0.5, s * 0.3), QPointF(s * 0.5, s * 0.55));
            dot(0.5, 0.68);
            break;
        case UpdateIcon::Information:
            painter.drawEllipse(QRectF(s * 0.14, s * 0.14, s * 0.72, s * 0.72));
            painter.drawLine(QPointF(s * 0.5, s * 0.45), QPointF(s * 0.5, s * 0.7));
            dot(0.5, 0.32);
            break;
        case UpdateIcon::Warning: {
            QPainterPath triangle;
            triangle.moveTo(s * 0.5, s * 0.12);
            triangle.lineTo(s * 0.9, s * 0.84);
            triangle.lineTo(s * 0.1, s * 0.84);
            triangle.closeSubpath();
            painter.drawPath(triangle);
            painter.drawLine(QPointF(s * 0.5, s * 0.38), QPointF(s * 0.5, s * 0.6));
            dot(0.5, 0.72);
            break;
        }
        case UpdateIcon::Tool:  // a wrench
            painter.drawLine(QPointF(s * 0.2, s * 0.8), QPointF(s * 0.55, s * 0.45));
            painter.drawArc(QRectF(s * 0.48, s * 0.14, s * 0.38, s * 0.38), -45 * 16, 270 * 16);
            break;
        case UpdateIcon::Download:
            painter.drawLine(QPointF(s * 0.5, s * 0.15), QPointF(s * 0.5, s * 0.65));
            painter.drawLine(QPointF(s * 0.3, s * 0.45), QPointF(s * 0.5, s * 0.65));
            painter.drawLine(QPointF(s * 0.7, s * 0.45), QPointF(s * 0.5, s * 0.65));
            painter.drawLine(QPointF(s * 0.2, s * 0.85), QPointF(s * 0.8, s * 0.85));
            break;
        case UpdateIcon::Close:
            painter.drawLine(QPointF(s * 0.28, s * 0.28), QPointF(s * 0.72, s * 0.72));
            painter.drawLine(QPointF(s * 0.72, s * 0.28), QPointF(s * 0.28, s * 0.72));
            break;
    }
    return pixmap;
}

}  // namespace corvane::ui
