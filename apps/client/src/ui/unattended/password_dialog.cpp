#include "ui/unattended/password_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "theme/palette.h"
#include "ui/host/dialog_lines.h"
#include "ui/host/dialog_wait.h"
#include "ui/unattended/consent_lines.h"
#include "ui/unattended/dialog_parts.h"
#include "ui/unattended/unattended_dialog_rules.h"
#include "unattended/policy.h"

namespace corvane::ui {

UnattendedPasswordDialog::UnattendedPasswordDialog(QWidget* parent, bool passwordSet, bool pauseNote)
    : QDialog(parent) {
    QVBoxLayout* layout =
        frameDialog(*this, QStringLiteral("unattended-password-dialog"), passwordDialogTitle(passwordSet),
                    LineIcon::Key, corvane::palette().accent);
    password_ = secretField(QStringLiteral("unattended-password"),
                            QStringLiteral("Password (at least 10 characters)"), this);
    addLabelledField(*layout, password_, QStringLiteral("Password (at least 10 characters)"));
    repeat_ = secretField(QStringLiteral("unattended-password-confirm"), QStringLiteral("Repeat it"), this);
    addLabelledField(*layout, repeat_, QStringLiteral("Repeat it"));
    connect(password_, &QLineEdit::returnPressed, repeat_, [this] { repeat_->setFocus(); });
    connect(repeat_, &QLineEdit::returnPressed, this, &UnattendedPasswordDialog::submit);
    error_ = errorLine(QStringLiteral("unattended-password-error"), this);
    layout->addWidget(error_);
    layout->addWidget(
        wrappedLine(QStringLiteral("A password does not protect against a compromised connection "
                                   "service that intercepts the encrypted link. Trusted device keys "
                                   "do. Prefer trusted devices."),
                    this, HostTextRole::Warning));
    consent_ = new ConsentLines(this);
    layout->addWidget(consent_);
    if (pauseNote) {
        addPausedInputNote(*layout, *this);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel =
        dialogButton(QStringLiteral("unattended-password-cancel"), QStringLiteral("Cancel"), false, this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    QPushButton* save =
        dialogButton(QStringLiteral("unattended-password-save"), QStringLiteral("Save password"), true, this);
    save->setEnabled(false);
    connect(consent_, &ConsentLines::changed, save, &QPushButton::setEnabled);
    connect(save, &QPushButton::clicked, this, &UnattendedPasswordDialog::submit);
    buttons->addWidget(save);
    layout->addLayout(buttons);
    password_->setFocus();
}

void UnattendedPasswordDialog::submit() {
    if (const auto error = passwordEntryError(consent_->value(), password_->text(), repeat_->text())) {
        showError(*error_, *error);
        return;
    }
    accept();
}

std::optional<PasswordEntry> UnattendedPasswordDialog::takeEntry() {
    std::optional<PasswordEntry> entry;
    if (result() == QDialog::Accepted) {
        entry = PasswordEntry{password_->text(), consent_->value()};
    }
    password_->clear();
    repeat_->clear();
    return entry;
}

QCoro::Task<std::optional<PasswordEntry>> askUnattendedPassword(QWidget* parent, DeskClient& client) {
    QPointer<UnattendedPasswordDialog> dialog =
        new UnattendedPasswordDialog(parent, client.policy().password != nullptr, client.remoteControlLive());
    std::function<QCoro::Task<>()> ask = [dialog]() -> QCoro::Task<> {
        if (dialog) {
            co_await openAndWait(dialog);
        }
    };
    co_await client.pauseRemoteInputWhile(ask);
    std::optional<PasswordEntry> entry;
    if (dialog) {
        entry = dialog->takeEntry();
        dialog->deleteLater();
    }
    co_return entry;
}

}  // namespace corvane::ui
