#include "ui/pages/remove_desk_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/text_role.h"
#include "ui/elements/buttons.h"
#include "ui/elements/dialog_card.h"
#include "ui/pages/devices_view.h"

namespace corvane::ui {

RemoveDeskDialog::RemoveDeskDialog(const QString& name, const QString& formattedDeskId,
                                   std::chrono::milliseconds armDelay, QWidget* parent)
    : QDialog(parent) {
    frameAsCard(*this);
    setObjectName(QStringLiteral("remove-desk-dialog"));
    if (parent != nullptr) {
        // A dialog is a window of its own: it takes the main window's colours.
        setPalette(parent->window()->palette());
    }
    setWindowTitle(QStringLiteral("Remove %1?").arg(name));
    setFixedWidth(420);
    auto* layout = new QVBoxLayout(this);
    auto* title = dialogTitle(windowTitle(), this);
    layout->addWidget(title);
    auto* text = new QLabel(removeDeskText(formattedDeskId), this);
    text->setObjectName(QStringLiteral("remove-desk-text"));
    text->setWordWrap(true);
    setTextRole(*text, TextRole::Text);
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel =
        makeButton(ButtonKind::Text, QStringLiteral("Cancel"), QStringLiteral("remove-desk-cancel"), this);
    remove_ =
        makeButton(ButtonKind::Danger, QStringLiteral("Remove"), QStringLiteral("remove-desk-confirm"), this);
    remove_->setEnabled(false);
    buttons->addWidget(cancel);
    buttons->addWidget(remove_);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { done(0); });
    connect(remove_, &QPushButton::clicked, this, [this] { done(1); });
    arm_.setSingleShot(true);
    arm_.setInterval(armDelay);
    connect(&arm_, &QTimer::timeout, this, [this] { remove_->setEnabled(true); });
    connect(this, &QDialog::finished, &arm_, &QTimer::stop);
    arm_.start();
    cancel->setFocus();
}

bool RemoveDeskDialog::armed() const {
    return remove_->isEnabled();
}

}  // namespace corvane::ui
