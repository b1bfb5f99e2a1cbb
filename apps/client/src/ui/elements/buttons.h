#pragma once
// The three kinds of push button the screens use: filled (the main action of a panel), outlined
// and text. Each carries its key as object name and its label as accessible name.
#include <QIcon>
#include <QString>

class QPushButton;
class QWidget;

namespace corvane::ui {

enum class ButtonKind { Filled, Outlined, Text };

QPushButton* makeButton(ButtonKind kind, const QString& text, const QString& key, QWidget* parent,
                        const QIcon& icon = QIcon());
// Changes the label and the accessible name together.
void setButtonText(QPushButton& button, const QString& text);

}  // namespace corvane::ui
