#pragma once
// The icons of the update and announcement elements, drawn in the colour of their role.
#include <QColor>
#include <QPixmap>

namespace corvane::ui {

enum class UpdateIcon { Update, Error, Information, Warning, Tool, Download, Close };

QPixmap updateIcon(UpdateIcon icon, const QColor& colour, int size, qreal devicePixelRatio = 1.0);

}  // namespace corvane::ui
