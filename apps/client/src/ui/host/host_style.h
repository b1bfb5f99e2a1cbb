#pragma once
// Colours of the host's dialogs and banners, read from the palette in use: every text is drawn in
// its role's colour on the surface it sits on.
#include <QColor>
#include <QString>

class QWidget;

namespace corvane {
struct Palette;
}

namespace corvane::ui {

// Roles a label or button takes through its "role" property.
enum class HostTextRole { Normal, Muted, Warning, Accent };
void setHostTextRole(QWidget* widget, HostTextRole role);

// The style sheet of a dialog or banner whose background is `surface`: plain, muted, warning and
// accent texts, tick boxes, ordinary, primary ("primary" property) and danger ("danger") buttons.
QString hostSheet(const Palette& palette, const QColor& surface, const QString& selector);

}  // namespace corvane::ui
