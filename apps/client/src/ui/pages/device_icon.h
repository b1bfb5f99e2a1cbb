#pragma once
// The small picture before an account device's row: a phone, a globe or a desktop computer.
#include <QColor>
#include <QPixmap>

#include "ui/pages/account_panel_rules.h"

namespace corvane::ui {

QPixmap deviceIconPixmap(DeviceIcon icon, const QColor& colour, int size, qreal devicePixelRatio = 1.0);

}  // namespace corvane::ui
