#include "ui/elements/spaced_icon.h"

#include <QAbstractButton>
#include <QPainter>

#include "theme/palette.h"
#include "ui/elements/icon_cache.h"

namespace corvane::ui {

void setSpacedIcon(QAbstractButton* target, LineIcon which, const QColor& colour) {
    const QColor muted = corvane::palette().muted;
    const QString look =
        QStringLiteral("spaced %1 %2 %3").arg(static_cast<int>(which)).arg(colour.rgba()).arg(muted.rgba());
    target->setIcon(sharedIcons().icon(look, [&] {
        QIcon spaced;
        for (const qreal ratio : {1.0, 2.0}) {
            for (const auto& [mode, ink] :
                 {std::pair{QIcon::Normal, colour}, std::pair{QIcon::Disabled, muted}}) {
                QPixmap canvas(QSize(kSpacedIconSide + kSpacedIconGap, kSpacedIconSide) * ratio);
                canvas.setDevicePixelRatio(ratio);
                canvas.fill(Qt::transparent);
                QPainter painter(&canvas);
                painter.drawPixmap(0, 0, lineIconPixmap(which, ink, kSpacedIconSide, ratio));
                painter.end();
                spaced.addPixmap(canvas, mode);
            }
        }
        return spaced;
    }));
    target->setIconSize(QSize(kSpacedIconSide + kSpacedIconGap, kSpacedIconSide));
}

}  // namespace corvane::ui
