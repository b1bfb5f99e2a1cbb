#include "ui/elements/buttons.h"

#include <QPushButton>

#include "theme/control_sheet.h"
#include "theme/text_role.h"
#include "ui/elements/reader_text.h"

namespace corvane::ui {

namespace {

ControlKind controlKind(ButtonKind kind) {
    switch (kind) {
        case ButtonKind::Filled:
            return ControlKind::Filled;
        case ButtonKind::Outlined:
            return ControlKind::Outlined;
        case ButtonKind::Text:
            break;
        case ButtonKind::Danger:
            return ControlKind::Danger;
        case ButtonKind::DangerOutlined:
            return ControlKind::DangerOutlined;
    }
    return ControlKind::Text;
}

TextRole labelRole(ButtonKind kind) {
    switch (kind) {
        case ButtonKind::Filled:
        case ButtonKind::Danger:
            return TextRole::OnAccent;
        case ButtonKind::DangerOutlined:
            return TextRole::Danger;
        case ButtonKind::Outlined:
        case ButtonKind::Text:
            break;
    }
    return TextRole::Accent;
}

}  // namespace

QPushButton* makeButton(ButtonKind kind, const QString& text, const QString& key, QWidget* parent,
                        const QIcon& icon) {
    auto* button = new QPushButton(icon, text, parent);
    button->setObjectName(key);
    setReaderName(*button, text);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("kind", QString::fromLatin1(kindName(controlKind(kind))));
    // The colour the style sheet gives the label, for everyone who checks it.
    button->setProperty("textRole", QString::fromLatin1(roleName(labelRole(kind))));
    return button;
}

void setButtonText(QPushButton& button, const QString& text, const QString& spoken) {
    button.setText(text);
    setReaderName(button, spoken.isEmpty() ? text : spoken);
}

}  // namespace corvane::ui
