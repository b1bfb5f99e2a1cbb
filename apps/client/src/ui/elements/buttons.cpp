#include "ui/elements/buttons.h"

#include <QPushButton>

#include "theme/text_role.h"

namespace corvane::ui {

QPushButton* makeButton(ButtonKind kind, const QString& text, const QString& key, QWidget* parent,
                        const QIcon& icon) {
    auto* button = new QPushButton(icon, text, parent);
    button->setObjectName(key);
    button->setAccessibleName(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("kind", kind == ButtonKind::Filled     ? QStringLiteral("filled")
                                : kind == ButtonKind::Outlined ? QStringLiteral("outlined")
                                                               : QStringLiteral("text"));
    // The colour the style sheet gives the label, for everyone who checks it.
    button->setProperty(
        "textRole",
        QString::fromLatin1(roleName(kind == ButtonKind::Filled ? TextRole::OnAccent : TextRole::Accent)));
    return button;
}

void setButtonText(QPushButton& button, const QString& text) {
    button.setText(text);
    button.setAccessibleName(text);
}

}  // namespace corvane::ui
