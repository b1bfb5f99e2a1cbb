#pragma once
// The pieces the unattended dialogs are made of: their frame and heading, wrapped lines, an error
// line in the danger colour, secret fields and their buttons.
#include <QString>

#include "ui/elements/line_icons.h"
#include "ui/host/host_style.h"

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace corvane::ui {

inline constexpr int kUnattendedDialogWidth = 440;

// Names the dialog, makes it window-modal, styles it and lays out its icon and heading; returns the
// column its content goes into. Escape and closing the window answer like "Cancel".
QVBoxLayout* frameDialog(QDialog& dialog, const QString& key, const QString& title, LineIcon icon,
                         const QColor& iconColour);

QLabel* wrappedLine(const QString& text, QWidget* parent, HostTextRole role = HostTextRole::Normal,
                    int pixelSize = 0);

// Hidden while empty; shown in the danger colour once set.
QLabel* errorLine(const QString& key, QWidget* parent);
void showError(QLabel& line, const QString& text);

// A field whose text is a secret: shown as dots, never handed to the clipboard or to a screen
// reader, which hears its label and that it is hidden.
QLineEdit* secretField(const QString& key, const QString& label, QWidget* parent);

// Adds the field under its visible label.
void addLabelledField(QVBoxLayout& layout, QWidget* field, const QString& label);

// Selectable monospace text that wraps anywhere, so a long link stays whole inside the dialog.
QWidget* wrappingCode(const QString& text, const QString& key, const QString& accessibleName, int width,
                      QWidget* parent);

QPushButton* dialogButton(const QString& key, const QString& text, bool filled, QWidget* parent);

}  // namespace corvane::ui
