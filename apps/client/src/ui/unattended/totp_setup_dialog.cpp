#include "ui/unattended/totp_setup_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "desk/desk_client.h"
#include "theme/palette.h"
#include "ui/elements/reader_text.h"
#include "ui/elements/text_formats.h"
#include "ui/host/dialog_lines.h"
#include "ui/host/dialog_wait.h"
#include "ui/unattended/dialog_parts.h"
#include "unattended/totp.h"

namespace corvane::ui {

TotpSetupDialog::TotpSetupDialog(QWidget* parent, DeskClient& client, std::function<bool()> screenMayBeShared)
    : QDialog(parent), client_(client), screenMayBeShared_(std::move(screenMayBeShared)) {
    key_.secret = DeskClient::newTotpSecret();
    key_.link = client.totpUri(key_.secret);
    key_.grouped = unattended::Totp::grouped(key_.secret);
    QVBoxLayout* layout = frameDialog(*this, QStringLiteral("totp-setup"),
                                      QStringLiteral("Add this desk to an authenticator app"),
                                      LineIcon::PadlockClock, corvane::palette().accent);
    instruction_ = wrappedLine(
        QStringLiteral(
            "In your authenticator app, add an account by entering this key (time-based, 6 digits, 30 "
            "seconds), or paste the link into an app that takes otpauth links. Keep the key private."),
        this);
    instruction_->setObjectName(QStringLiteral("totp-instruction"));
    layout->addWidget(instruction_);
    hidden_ = wrappedLine(
        QStringLiteral("This screen is being shared, so the key is hidden. Finish after the session ends."),
        this, HostTextRole::Warning);
    hidden_->setObjectName(QStringLiteral("totp-hidden"));
    layout->addWidget(hidden_);
    secretRow_ = copyRow(QStringLiteral("Copy key"), key_.grouped, QStringLiteral("totp-secret"));
    layout->addWidget(secretRow_);
    linkRow_ = copyRow(QStringLiteral("Copy link"), key_.link, QStringLiteral("totp-uri"));
    layout->addWidget(linkRow_);
    clipboardNote_ = wrappedLine(QStringLiteral("Your clipboard history may keep it; prefer typing the key."),
                                 this, HostTextRole::Muted, 12);
    clipboardNote_->setObjectName(QStringLiteral("totp-clipboard-note"));
    layout->addWidget(clipboardNote_);
    codeBlock_ = new QWidget(this);
    auto* codeLayout = new QVBoxLayout(codeBlock_);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    code_ = new QLineEdit(codeBlock_);
    code_->setObjectName(QStringLiteral("totp-confirm-code"));
    code_->setPlaceholderText(QStringLiteral("Code shown in the app now"));
    setReaderName(*code_, code_->placeholderText());
    code_->setInputMethodHints(Qt::ImhDigitsOnly);
    code_->setFixedWidth(kUnattendedDialogWidth);
    connect(code_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString digits = codeInputFilter(text);
        if (digits != text) {
            code_->setText(digits);
        }
    });
    connect(code_, &QLineEdit::returnPressed, this, [this] { submit(); });
    addLabelledField(*codeLayout, code_, code_->placeholderText());
    layout->addWidget(codeBlock_);
    error_ = errorLine(QStringLiteral("totp-error"), this);
    layout->addWidget(error_);
    pauseNote_ = addPausedInputNote(*layout, *this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel = dialogButton(QStringLiteral("totp-cancel"), QStringLiteral("Cancel"), false, this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    turnOn_ = dialogButton(QStringLiteral("totp-turn-on"), QStringLiteral("Turn on"), true, this);
    connect(turnOn_, &QPushButton::clicked, this, [this] { submit(); });
    buttons->addWidget(turnOn_);
    layout->addLayout(buttons);
    connect(&client_, &DeskClient::changed, this, &TotpSetupDialog::follow);
    follow();
    code_->setFocus();
}

TotpSetupDialog::~TotpSetupDialog() {
    forgetClipboard();
}

QWidget* TotpSetupDialog::copyRow(const QString& label, const QString& text, const QString& key) {
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    const QString name = key == QLatin1String("totp-secret") ? QStringLiteral("Authenticator key")
                                                             : QStringLiteral("Authenticator link");
    line->addWidget(wrappingCode(text, key, name, kUnattendedDialogWidth - 120, row), 1);
    QPushButton* copy = dialogButton(key + QStringLiteral("-copy"), label, false, row);
    connect(copy, &QPushButton::clicked, this, [text] { QApplication::clipboard()->setText(text); });
    line->addWidget(copy);
    return row;
}

void TotpSetupDialog::follow() {
    const bool shared = screenMayBeShared_();
    const TotpSetupParts parts = totpSetupParts(shared);
    instruction_->setVisible(parts.instruction);
    hidden_->setVisible(parts.hiddenNote);
    secretRow_->setVisible(parts.keyAndLink);
    linkRow_->setVisible(parts.keyAndLink);
    clipboardNote_->setVisible(parts.keyAndLink);
    codeBlock_->setVisible(parts.codeField);
    turnOn_->setEnabled(!busy_ && !shared);
    pauseNote_->setVisible(client_.remoteControlLive());
    if (shared) {
        forgetClipboard();
    }
}

void TotpSetupDialog::forgetClipboard() const {
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard != nullptr && clipboardHoldsKey(clipboard->text(), key_)) {
        clipboard->clear();
    }
}

QCoro::Task<> TotpSetupDialog::submit() {
    if (busy_) {
        co_return;
    }
    if (screenMayBeShared_()) {
        showError(
            *error_,
            QStringLiteral("Not while this desk shares its screen or has a request waiting: the other device "
                           "could see the key here or ask for it from the clipboard."));
        co_return;
    }
    QPointer<TotpSetupDialog> self(this);
    busy_ = true;
    turnOn_->setEnabled(false);
    showError(*error_, QString());
    QString failure;
    bool matched = false;
    try {
        matched = co_await client_.enableTotp(key_.secret, code_->text());
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self || !isVisible()) {
        co_return;
    }
    busy_ = false;
    if (matched && failure.isEmpty()) {
        accept();
        co_return;
    }
    showError(*error_, failure.isEmpty()
                           ? QStringLiteral("That code does not match. Check the time on this "
                                            "computer and on your phone, and type the newest code.")
                           : failure);
    follow();
}

QCoro::Task<bool> setUpAuthenticator(QWidget* parent, DeskClient& client) {
    if (client.screenMayBeShared()) {
        co_return false;
    }
    QPointer<DeskClient> watched(&client);
    QPointer<TotpSetupDialog> dialog =
        new TotpSetupDialog(parent, client, [watched] { return watched && watched->screenMayBeShared(); });
    std::function<QCoro::Task<>()> ask = [dialog]() -> QCoro::Task<> {
        if (dialog) {
            co_await openAndWait(dialog);
        }
    };
    co_await client.pauseRemoteInputWhile(ask);
    const bool turnedOn = dialog && dialog->result() == QDialog::Accepted;
    delete dialog.data();  // drops the key and takes it off the clipboard
    co_return turnedOn;
}

}  // namespace corvane::ui
