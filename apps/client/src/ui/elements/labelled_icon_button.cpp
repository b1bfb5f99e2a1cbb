#include "ui/elements/labelled_icon_button.h"

#include "ui/elements/reader_text.h"

#include <QToolButton>

namespace corvane::ui {

QToolButton* labelledIconButton(const QIcon& icon, const QString& label, std::function<void()> onPressed,
                                const QString& key, QWidget* parent, QSize size) {
    auto* button = new QToolButton(parent);
    button->setObjectName(key);
    button->setIcon(icon);
    button->setIconSize(size);
    button->setToolTip(label);
    setReaderName(*button, label);
    button->setAutoRaise(true);
    // Without an icon of the platform's set the label stands in for it.
    if (icon.isNull()) {
        button->setText(label);
    }
    button->setEnabled(static_cast<bool>(onPressed));
    if (onPressed) {
        QObject::connect(button, &QToolButton::clicked, button,
                         [onPressed = std::move(onPressed)] { onPressed(); });
    }
    return button;
}

}  // namespace corvane::ui
