#pragma once
// The look of every screen, built from the palette in use: the widget palette and the style
// sheet with the 2-pixel cream focus ring of every focusable control.
#include <QPalette>
#include <QString>

#include "theme/palette.h"

namespace corvane {

// The colour roles derived from a palette; built once per brightness and kept.
const QPalette& appColors(const Palette& colours);
QString appStyleSheet(const Palette& colours);

}  // namespace corvane
