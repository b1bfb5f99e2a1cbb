#include "ui/unattended/sign_in_code_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/palette.h"
#include "ui/elements/countdown_text.h"
#include "ui/elements/reader_text.h"
#include "ui/elements/text_formats.h"
#include "ui/unattended/dialog_parts.h"
#include "ui/unattended/unattended_dialog_rules.h"

namespace corvane::ui {

SignInCodeDialog::SignInCodeDialog(QWidget* parent, const QString& peerName, bool takeFocus,
                                   std::optional<QDateTime> deadline)
    : QDialog(parent) {
    QVBoxLayout* layout =
        frameDialog(*this, QStringLiteral("code-prompt"), QStringLiteral("Authenticator code"),
                    LineIcon::PadlockClock, corvane::palette().accent);
    layout->addWidget(wrappedLine(
        peerName + QStringLiteral(": Enter the 6-digit code from the authenticator app for this desk."),
        this));
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("controller-code"));
    field_->setPlaceholderText(QStringLiteral("6-digit code"));
    setReaderName(*field_, QStringLiteral("6-digit code"));
    field_->setInputMethodHints(Qt::ImhDigitsOnly);
    field_->setFixedWidth(kUnattendedDialogWidth);
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString digits = codeInputFilter(text);
        if (digits != text) {
            field_->setText(digits);
        }
    });
    connect(field_, &QLineEdit::returnPressed, this, &SignInCodeDialog::submit);
    addLabelledField(*layout, field_, QStringLiteral("6-digit code"));
    error_ = errorLine(QStringLiteral("code-prompt-error"), this);
    layout->addWidget(error_);
    if (deadline) {
        layout->addWidget(new CountdownText(
            QStringLiteral("code-countdown"), *deadline,
            [](std::chrono::milliseconds left) { return signInWaitText(false, left); }, this,
            &QDateTime::currentDateTime, 1, signInWaitText(false, std::chrono::milliseconds(0))));
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel =
        dialogButton(QStringLiteral("code-prompt-cancel"), QStringLiteral("Cancel"), false, this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    QPushButton* signIn =
        dialogButton(QStringLiteral("code-prompt-sign-in"), QStringLiteral("Sign in"), true, this);
    connect(signIn, &QPushButton::clicked, this, &SignInCodeDialog::submit);
    buttons->addWidget(signIn);
    layout->addLayout(buttons);
    if (takeFocus) {
        field_->setFocus();
    } else {
        // The dialog holds the keyboard itself, or its first field would take it on activation.
        setFocusPolicy(Qt::StrongFocus);
        setFocus();
    }
}

void SignInCodeDialog::submit() {
    if (const std::optional<QString> error = signInCodeError(field_->text())) {
        showError(*error_, *error);
        return;
    }
    accept();
}

QString SignInCodeDialog::takeCode() {
    const QString code = field_->text();
    field_->clear();
    return code;
}

}  // namespace corvane::ui
