#include "ui/elements/spaced_icon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>

namespace corvane::ui {

void setSpacedIcon(QAbstractButton* target, QStyle::StandardPixmap which) {
    const QIcon icon = QApplication::style()->standardIcon(which);
    QIcon spaced;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap canvas(QSize(kSpacedIconSide + kSpacedIconGap, kSpacedIconSide) * ratio);
        canvas.setDevicePixelRatio(ratio);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        icon.paint(&painter, QRect(0, 0, kSpacedIconSide, kSpacedIconSide));
        painter.end();
        spaced.addPixmap(canvas);
    }
    target->setIcon(spaced);
    target->setIconSize(QSize(kSpacedIconSide + kSpacedIconGap, kSpacedIconSide));
}

}  // namespace corvane::ui
