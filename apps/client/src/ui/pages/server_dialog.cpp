#include "ui/pages/server_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/text_role.h"
#include "ui/elements/buttons.h"
#include "ui/elements/dialog_card.h"
#include "ui/elements/reader_text.h"
#include "ui/host/dialog_wait.h"
#include "ui/pages/server_address.h"

namespace corvane::ui {

ServerDialog::ServerDialog(const QString& current, QWidget* parent) : QDialog(parent) {
    frameAsCard(*this);
    setObjectName(QStringLiteral("server-dialog"));
    if (parent != nullptr) {
        setPalette(parent->window()->palette());
    }
    setWindowTitle(QStringLiteral("Control server"));
    setFixedWidth(420);
    auto* layout = new QVBoxLayout(this);
    auto* title = dialogTitle(windowTitle(), this);
    layout->addWidget(title);
    auto* label = new QLabel(QStringLiteral("Control server"), this);
    setTextRole(*label, TextRole::Text);
    field_ = new QLineEdit(current, this);
    field_->setObjectName(QStringLiteral("sign-in-server"));
    setReaderName(*field_, QStringLiteral("Control server"));
    field_->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText);
    label->setBuddy(field_);
    auto* help = new QLabel(QStringLiteral("HTTPS required; localhost HTTP allowed for development"), this);
    help->setWordWrap(true);
    setTextRole(*help, TextRole::Muted);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("sign-in-server-error"));
    error_->setWordWrap(true);
    error_->hide();
    setTextRole(*error_, TextRole::Danger);
    layout->addWidget(label);
    layout->addWidget(field_);
    layout->addWidget(help);
    layout->addWidget(error_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel =
        makeButton(ButtonKind::Text, QStringLiteral("Cancel"), QStringLiteral("sign-in-server-cancel"), this);
    auto* use = makeButton(ButtonKind::Filled, QStringLiteral("Use this server"),
                           QStringLiteral("sign-in-server-save"), this);
    // Enter in the field presses the default button.
    use->setDefault(true);
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    buttons->addWidget(use);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(use, &QPushButton::clicked, this, &ServerDialog::save);
    field_->setFocus();
}

void ServerDialog::save() {
    address_ = serverAddress(field_->text());
    if (!address_) {
        error_->setText(serverAddressError());
        setReaderName(*error_, serverAddressError());
        error_->show();
        return;
    }
    accept();
}

QCoro::Task<std::optional<QString>> showServerDialog(QWidget* parent, QString current) {
    QPointer<ServerDialog> dialog(new ServerDialog(current, parent));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    std::optional<QString> answer;
    QObject::connect(dialog, &QDialog::accepted, dialog, [&answer, dialog] { answer = dialog->address(); });
    co_await openAndWait(dialog);
    co_return answer;
}

}  // namespace corvane::ui
