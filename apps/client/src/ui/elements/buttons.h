#pragma once
// The kinds of push button the screens use: filled (the main action of a panel), outlined, text,
// and the destructive ones, filled ("Remove") and outlined ("Delete account"). Each carries its key
// as object name and its label as accessible name.
#include <QIcon>
#include <QString>

class QPushButton;
class QWidget;

namespace corvane::ui {

enum class ButtonKind { Filled, Outlined, Text, Danger, DangerOutlined };

QPushButton* makeButton(ButtonKind kind, const QString& text, const QString& key, QWidget* parent,
                        const QIcon& icon = QIcon());
// Changes the label and the accessible name together; spoken, when given, is the name a reader
// says instead of the label.
void setButtonText(QPushButton& button, const QString& text, const QString& spoken = {});

}  // namespace corvane::ui
