#pragma once
// What a screen reader reads for a widget: its accessible name and description. Qt tells the
// accessibility bus of every call to set them, changed or not, and a reader that hears of a
// change asks about the element and walks the window again. The screens refresh their texts on
// every change of the client (a live session's quality reading comes every two seconds), so these
// set a text only when it differs from the one the widget has.
#include <QString>

class QWidget;

namespace corvane::ui {

void setReaderName(QWidget& widget, const QString& name);
void setReaderDescription(QWidget& widget, const QString& description);

}  // namespace corvane::ui
