#include "ui/unattended/sign_in_password_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/palette.h"
#include "ui/elements/countdown_text.h"
#include "ui/unattended/dialog_parts.h"
#include "ui/unattended/unattended_dialog_rules.h"

namespace corvane::ui {

SignInPasswordDialog::SignInPasswordDialog(QWidget* parent, const QString& peerName, bool takeFocus,
                                           std::optional<QDateTime> deadline)
    : QDialog(parent) {
    QVBoxLayout* layout =
        frameDialog(*this, QStringLiteral("password-prompt"), QStringLiteral("Unattended access password"),
                    LineIcon::Key, corvane::palette().accent);
    layout->addWidget(wrappedLine(peerName + QStringLiteral(" asks for the password its owner set."), this));
    field_ = secretField(QStringLiteral("controller-password"), QStringLiteral("Password"), this);
    connect(field_, &QLineEdit::returnPressed, this, &QDialog::accept);
    addLabelledField(*layout, field_, QStringLiteral("Password"));
    if (deadline) {
        layout->addWidget(new CountdownText(
            QStringLiteral("password-countdown"), *deadline,
            [](std::chrono::milliseconds left) { return signInWaitText(true, left); }, this,
            &QDateTime::currentDateTime, 1, signInWaitText(true, std::chrono::milliseconds(0))));
    }
    layout->addWidget(wrappedLine(QStringLiteral("A password does not protect against a compromised "
                                                 "connection service that intercepts the encrypted link. "
                                                 "Trusted device keys do. Prefer trusted devices."),
                                  this, HostTextRole::Muted, 12));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel =
        dialogButton(QStringLiteral("password-prompt-cancel"), QStringLiteral("Cancel"), false, this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    QPushButton* signIn =
        dialogButton(QStringLiteral("password-prompt-sign-in"), QStringLiteral("Sign in"), true, this);
    connect(signIn, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(signIn);
    layout->addLayout(buttons);
    if (takeFocus) {
        field_->setFocus();
    } else {
        setFocusPolicy(Qt::StrongFocus);
        setFocus();
    }
}

QString SignInPasswordDialog::takePassword() {
    const QString password = field_->text();
    field_->clear();
    return password;
}

}  // namespace corvane::ui
