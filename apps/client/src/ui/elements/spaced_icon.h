#pragma once
// An icon for a button with a label beside it. The style puts a label only 4 px after its icon
// and sizes the button by the icon size it is told, not by the pixmap it gets: the icon is drawn
// at its side with clear room after it, on a canvas of exactly the size the button reserves.
#include <QColor>

#include "ui/elements/line_icons.h"

class QAbstractButton;

namespace corvane::ui {

constexpr int kSpacedIconSide = 16;
constexpr int kSpacedIconGap = 8;

// The icon in `colour`, and in the palette's muted colour while the button is disabled.
void setSpacedIcon(QAbstractButton* target, LineIcon which, const QColor& colour);

}  // namespace corvane::ui
