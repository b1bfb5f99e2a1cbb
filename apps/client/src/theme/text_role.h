#pragma once
// Every text on screen has a role, and the role picks its colour from the palette in use: the
// style sheet colours each widget by its "textRole" property, and tests read the same property to
// know which colour a text must be drawn in.
#include <QColor>
#include <optional>

#include "theme/palette.h"

class QWidget;

namespace corvane::ui {

enum class TextRole { Text, Muted, Accent, OnAccent, Green, Warning, Danger, Cream, BrandTaupe };

QColor roleColour(const Palette& palette, TextRole role);
const char* roleName(TextRole role);
// Sets the role and restyles the widget when it changed.
void setTextRole(QWidget& widget, TextRole role);
// The role a widget was given; none when it has none (it then draws in the text colour).
std::optional<TextRole> textRoleOf(const QWidget& widget);

// The accent of the missed-request banner: a fixed amber on dark palettes, else the warning colour.
QColor amber(const Palette& palette);

// The style sheet rules for text roles and the shared elements (buttons, cards, fields, badges).
QString elementStyleSheet(const Palette& palette);

}  // namespace corvane::ui
