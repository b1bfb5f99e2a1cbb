#include "ui/pages/delete_account_dialog.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "account/account_texts.h"
#include "core/errors.h"
#include "desk/desk_client.h"
#include "theme/text_role.h"
#include "ui/elements/buttons.h"
#include "ui/elements/dialog_card.h"
#include "ui/elements/reader_text.h"
#include "ui/host/dialog_wait.h"
#include "ui/pages/sign_in_rules.h"

namespace corvane::ui {

namespace {

void showDeletionLine(QLabel& label, const std::optional<QString>& text) {
    const bool changed = label.text() != text.value_or(QString()) || label.isVisible() != text.has_value();
    label.setText(text.value_or(QString()));
    setReaderName(label, text.value_or(QString()));
    label.setVisible(text.has_value());
    // Told to screen readers as a live region would be.
    if (changed && text && QAccessible::isActive()) {
        QAccessibleEvent event(&label, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QLabel* deletionText(const QString& text, const QString& key, TextRole role, QWidget* parent) {
    QLabel* label = line(key, role, parent);
    label->setText(text);
    setReaderName(*label, text);
    return label;
}

}  // namespace

DeleteAccountDialog::DeleteAccountDialog(DeskClient& client, QWidget* parent)
    : QDialog(parent), client_(&client) {
    frameAsCard(*this);
    setObjectName(QStringLiteral("delete-account-dialog"));
    if (parent != nullptr) {
        setPalette(parent->window()->palette());
    }
    setWindowTitle(QStringLiteral("Delete your account?"));
    setFixedWidth(480);
    const auto account = client.account();
    email_ = account ? account->email : QString();

    auto* layout = new QVBoxLayout(this);
    QLabel* title = dialogTitle(windowTitle(), this);
    title->setObjectName(QStringLiteral("delete-title"));
    setReaderName(*title, windowTitle());
    layout->addWidget(title);
    QLabel* intro =
        deletionText(deleteIntroText(email_), QStringLiteral("delete-intro"), TextRole::Text, this);
    QFont semiBold = intro->font();
    semiBold.setWeight(QFont::DemiBold);
    intro->setFont(semiBold);
    layout->addWidget(intro);

    explanation_ = new QWidget(this);
    auto* bullets = new QVBoxLayout(explanation_);
    bullets->setContentsMargins(0, 0, 0, 0);
    const QStringList lines = deletionBullets(QString());
    live_ = deletionText(QString(), QStringLiteral("delete-live"), TextRole::Text, explanation_);
    bullets->addWidget(live_);
    for (int i = 1; i < lines.size(); ++i) {
        bullets->addWidget(deletionText(QStringLiteral("• ") + lines[i], QStringLiteral("delete-point"),
                                        TextRole::Text, explanation_));
    }
    bullets->addWidget(deletionText(deleteSendNote(email_), QStringLiteral("delete-send-note"),
                                    TextRole::Muted, explanation_));
    layout->addWidget(explanation_);

    sent_ = deletionText(QString(), QStringLiteral("delete-sent"), TextRole::Muted, this);
    layout->addWidget(sent_);
    codeLabel_ = deletionText(QString(), QStringLiteral("delete-code-label"), TextRole::Text, this);
    layout->addWidget(codeLabel_);
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("delete-code"));
    code_->setAlignment(Qt::AlignCenter);
    code_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    code_->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
    codeLabel_->setBuddy(code_);
    connect(code_, &QLineEdit::textChanged, this, &DeleteAccountDialog::render);
    layout->addWidget(code_);

    problemLine_ = deletionText(QString(), QStringLiteral("delete-problem"), TextRole::Danger, this);
    noteLine_ = deletionText(QString(), QStringLiteral("delete-note"), TextRole::Muted, this);
    layout->addWidget(problemLine_);
    layout->addWidget(noteLine_);

    // Extra height goes below the lines, not between them.
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancel_ = makeButton(ButtonKind::Text, QStringLiteral("Cancel"), QStringLiteral("delete-cancel"), this);
    resend_ = makeButton(ButtonKind::Text, QString(), QStringLiteral("delete-resend"), this);
    confirm_ = makeButton(ButtonKind::Danger, QString(), QStringLiteral("delete-confirm"), this);
    send_ = makeButton(ButtonKind::Filled, QString(), QStringLiteral("delete-send"), this);
    for (QPushButton* button : {cancel_, resend_, confirm_, send_}) {
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &DeleteAccountDialog::cancel);
    connect(resend_, &QPushButton::clicked, this, &DeleteAccountDialog::send);
    connect(send_, &QPushButton::clicked, this, &DeleteAccountDialog::send);
    connect(confirm_, &QPushButton::clicked, this, &DeleteAccountDialog::remove);
    connect(&client, &DeskClient::changed, this, &DeleteAccountDialog::clientChanged);
    render();
    send_->setFocus();
}

void DeleteAccountDialog::render() {
    if (client_ == nullptr) {
        return;
    }
    const DeskClient& client = *client_;
    flags_.resendLeft = client.deletionResendWait();
    const int codeLength = client.accountState().codeLength;
    const bool sent = flags_.codeSent;

    explanation_->setVisible(!sent);
    const auto peer = client.session().has_value() ? std::optional<QString>(client.peerName()) : std::nullopt;
    showDeletionLine(
        *live_,
        peer ? std::optional<QString>(QStringLiteral("• ") + deletionBullets(peer).front()) : std::nullopt);

    showDeletionLine(*sent_, sent ? std::optional<QString>(codeStepExplanation(
                                        codeLength, email_, client.accountState().codeLifetimeSeconds))
                                  : std::nullopt);
    codeLabel_->setText(codeFieldLabel(codeLength));
    codeLabel_->setVisible(sent);
    code_->setVisible(sent);
    setReaderName(*code_, codeFieldLabel(codeLength));
    if (code_->maxLength() != codeLength || code_->validator() == nullptr) {
        code_->setMaxLength(codeLength);
        delete code_->validator();
        code_->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(codeLength)), code_));
    }
    code_->setReadOnly(flags_.deleting);
    showDeletionLine(*problemLine_, problem_);
    showDeletionLine(*noteLine_, note_);

    cancel_->setEnabled(!flags_.deleting);
    resend_->setVisible(sent);
    setButtonText(*resend_, resendText(flags_.resendLeft, flags_.sending));
    resend_->setEnabled(resendEnabled(flags_.resendLeft, flags_.sending, flags_.deleting));
    confirm_->setVisible(sent);
    setButtonText(*confirm_, deleteConfirmText(flags_.deleting));
    confirm_->setEnabled(canDeleteAccount(flags_, client.accountState().deletionChallengeId.has_value(),
                                          code_->text(), codeLength));
    send_->setVisible(!sent);
    setButtonText(*send_, sendCodeText(flags_.sending));
    send_->setEnabled(!flags_.sending);
}

void DeleteAccountDialog::send() {
    if (client_ == nullptr || !maySendDeletionCode(flags_)) {
        return;
    }
    const bool resend = flags_.codeSent;
    flags_.sending = true;
    problem_.reset();
    note_.reset();
    render();
    sendTask(resend);
}

QCoro::Task<> DeleteAccountDialog::sendTask(bool resend) {
    QPointer<DeleteAccountDialog> self(this);
    std::optional<QString> failure;
    try {
        co_await client_->requestDeletionCode();
    } catch (const std::exception& error) {
        failure = client_ != nullptr ? client_->signInErrorText(error) : QString();
    }
    if (self == nullptr || closed_) {
        co_return;
    }
    if (failure) {
        problem_ = failure;
    } else {
        code_->clear();
        flags_.codeSent = true;
        if (resend) {
            note_ = resentNote(email_);
        }
        focusCodeLater();
    }
    syncTicker();
    flags_.sending = false;
    render();
}

void DeleteAccountDialog::remove() {
    if (client_ == nullptr ||
        !canDeleteAccount(flags_, client_->accountState().deletionChallengeId.has_value(), code_->text(),
                          client_->accountState().codeLength)) {
        return;
    }
    const QString code = code_->text();
    flags_.deleting = true;
    problem_.reset();
    note_.reset();
    render();
    removeTask(code);
}

QCoro::Task<> DeleteAccountDialog::removeTask(QString code) {
    QPointer<DeleteAccountDialog> self(this);
    std::optional<QString> failure;
    std::optional<int> attemptsLeft;
    try {
        co_await client_->deleteAccount(code);
    } catch (const std::exception& error) {
        failure = client_ != nullptr ? client_->signInErrorText(error) : QString();
        if (const auto* refused = dynamic_cast<const ApiError*>(&error)) {
            attemptsLeft = attemptsLeftOf(*refused);
        }
    }
    if (self == nullptr) {
        co_return;
    }
    code_->clear();
    if (!failure) {
        closeOnce();
        co_return;
    }
    if (closed_) {
        co_return;
    }
    problem_ = failure;
    note_ = attemptsLeft ? std::optional<QString>(attemptsLeftText(*attemptsLeft)) : std::nullopt;
    focusCodeLater();
    flags_.deleting = false;
    render();
}

void DeleteAccountDialog::cancel() {
    code_->clear();
    if (client_ != nullptr) {
        client_->cancelDeletion();
    }
    closeOnce();
}

void DeleteAccountDialog::closeOnce() {
    if (closed_ || !isVisible()) {
        return;
    }
    closed_ = true;
    delete ticker_;
    ticker_ = nullptr;
    done(QDialog::Rejected);
}

void DeleteAccountDialog::clientChanged() {
    if (client_ == nullptr || !isVisible() || closed_) {
        return;
    }
    if (!client_->signedIn()) {
        // Deleted, or signed out by another road: nothing is left here to delete.
        QTimer::singleShot(0, this, &DeleteAccountDialog::closeOnce);
        return;
    }
    syncTicker();
    render();
}

void DeleteAccountDialog::syncTicker() {
    if (client_ == nullptr || client_->deletionResendWait() == 0) {
        delete ticker_;
        ticker_ = nullptr;
        return;
    }
    if (ticker_ != nullptr) {
        return;
    }
    ticker_ = new QTimer(this);
    ticker_->setInterval(1000);
    connect(ticker_, &QTimer::timeout, this, [this] {
        if (isVisible()) {
            render();
        }
        if (client_ == nullptr || client_->deletionResendWait() == 0) {
            ticker_->deleteLater();
            ticker_ = nullptr;
        }
    });
    ticker_->start();
}

void DeleteAccountDialog::focusCodeLater() {
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && code_->isVisible()) {
            code_->setFocus();
        }
    });
}

QCoro::Task<> showDeleteAccountDialog(QWidget* parent, DeskClient& client) {
    auto* dialog = new DeleteAccountDialog(client, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    co_await openAndWait(dialog);
}

}  // namespace corvane::ui
