#include "ui/pages/sign_in_view.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "account/account_input.h"
#include "account/account_texts.h"
#include "core/errors.h"
#include "desk/desk_client.h"
#include "theme/text_role.h"
#include "ui/elements/buttons.h"
#include "ui/elements/card.h"
#include "ui/elements/reader_text.h"
#include "ui/elements/text_field.h"
#include "ui/elements/vertical_scroll_area.h"
#include "ui/pages/server_address.h"
#include "ui/pages/sign_in_rules.h"

namespace corvane::ui {

namespace {

constexpr int kTwoStepMaxLength = 16;

QLabel* textLine(const QString& text, const QString& key, TextRole role, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(key);
    label->setWordWrap(true);
    setTextRole(*label, role);
    return label;
}

void setLine(QLabel& label, const std::optional<QString>& text) {
    label.setText(text.value_or(QString()));
    setReaderName(label, text.value_or(QString()));
    label.setVisible(text.has_value());
}

// Tells screen readers about a line that just changed, as a live region would.
void announce(QLabel& label) {
    if (!label.isVisible() || !QAccessible::isActive())
        return;
    QAccessibleEvent event(&label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

SignInView::SignInView(DeskClient& client, std::function<void()> onChangeServer, QWidget* parent)
    : QWidget(parent), client_(client), onChangeServer_(std::move(onChangeServer)) {
    setObjectName(QStringLiteral("sign-in-view"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The card stands in the middle of the room under the header, and scrolls when it is taller.
    auto* holder = new QWidget(this);
    auto* middle = new QVBoxLayout(holder);
    auto* centre = new QHBoxLayout;
    auto* card = new Card(QStringLiteral("sign-in"), holder);
    card->setMaximumWidth(480);
    centre->addStretch();
    centre->addWidget(card, 1);
    centre->addStretch();
    middle->addStretch();
    middle->addLayout(centre);
    middle->addStretch();
    QVBoxLayout* column = card->body();
    steps_[0] = emailStep();
    steps_[1] = codeStep();
    steps_[2] = twoStepStep();
    for (QWidget* step : steps_) {
        step->setParent(card);
        column->addWidget(step);
    }
    outer->addWidget(new VerticalScrollArea(holder, this));
    connect(&client_, &DeskClient::changed, this, [this] {
        syncTicker();
        render();
    });
    syncTicker();
    render();
}

QLabel* SignInView::heading(QWidget* parent, const QString& title, const QString& key) {
    auto* layout = static_cast<QVBoxLayout*>(parent->layout());
    auto* titleLine = textLine(title, key + QStringLiteral("-title"), TextRole::Text, parent);
    QFont big = titleLine->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    titleLine->setFont(big);
    setReaderName(*titleLine, title);
    setReaderDescription(*titleLine, QStringLiteral("Heading"));
    layout->addWidget(titleLine);
    auto* explanation = textLine(QString(), key + QStringLiteral("-explanation"), TextRole::Muted, parent);
    layout->addWidget(explanation);
    return explanation;
}

QWidget* SignInView::emailStep() {
    auto* step = new QWidget(this);
    step->setObjectName(QStringLiteral("sign-in-email-step"));
    auto* layout = new QVBoxLayout(step);
    explanations_[0] =
        heading(step, QStringLiteral("Sign in to Corvane"), QStringLiteral("sign-in-email-step"));
    notices_[0] = textLine(QString(), QStringLiteral("sign-in-notice"), TextRole::Cream, step);
    layout->addWidget(notices_[0]);
    email_ = new TextField(QStringLiteral("sign-in-email"), QStringLiteral("Email address"), step);
    email_->edit().setText(client_.accountState().signInEmail);
    email_->edit().setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText |
                                       Qt::ImhNoAutoUppercase);
    layout->addWidget(email_);
    connect(&email_->edit(), &QLineEdit::textEdited, this, [this] { email_->setError(std::nullopt); });
    connect(&email_->edit(), &QLineEdit::returnPressed, this, &SignInView::sendCode);
    send_ = makeButton(ButtonKind::Filled, QStringLiteral("Send code"), QStringLiteral("sign-in-send"), step);
    connect(send_, &QPushButton::clicked, this, &SignInView::sendCode);
    layout->addWidget(send_);
    skip_ = makeButton(ButtonKind::Text, QStringLiteral("Continue without an account"),
                       QStringLiteral("sign-in-skip"), step);
    connect(skip_, &QPushButton::clicked, this, [this] { client_.skipSignIn(); });
    layout->addWidget(skip_);
    auto* serverRow = new QHBoxLayout;
    serverName_ = textLine(QString(), QStringLiteral("sign-in-server-name"), TextRole::Muted, step);
    changeServer_ =
        makeButton(ButtonKind::Text, QStringLiteral("Change"), QStringLiteral("sign-in-change-server"), step);
    setReaderName(*changeServer_, QStringLiteral("Change the control server"));
    connect(changeServer_, &QPushButton::clicked, this, [this] {
        if (onChangeServer_)
            onChangeServer_();
    });
    serverRow->addWidget(serverName_, 1);
    serverRow->addWidget(changeServer_);
    layout->addLayout(serverRow);
    return step;
}

QWidget* SignInView::codeStep() {
    auto* step = new QWidget(this);
    step->setObjectName(QStringLiteral("sign-in-code-step"));
    auto* layout = new QVBoxLayout(step);
    explanations_[1] = heading(step, QStringLiteral("Check your email"), QStringLiteral("sign-in-code-step"));
    notices_[1] = textLine(QString(), QStringLiteral("sign-in-code-step-notice"), TextRole::Cream, step);
    layout->addWidget(notices_[1]);
    codeLabel_ = textLine(QString(), QStringLiteral("sign-in-code-label"), TextRole::Text, step);
    layout->addWidget(codeLabel_);
    code_ = new TextField(QStringLiteral("sign-in-code"), QString(), step);
    QLineEdit& edit = code_->edit();
    edit.setAlignment(Qt::AlignCenter);
    edit.setInputMethodHints(Qt::ImhDigitsOnly);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(edit.font().pointSizeF() * 1.6);
    edit.setFont(mono);
    codeLabel_->setBuddy(&edit);
    connect(&edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString digits = codeDigits(text, client_.accountState().codeLength);
        if (digits != text) {
            code_->edit().setText(digits);  // comes back here with the digits alone
            return;
        }
        render();
        if (digits.size() == client_.accountState().codeLength)
            verify();
    });
    connect(&edit, &QLineEdit::returnPressed, this, &SignInView::verify);
    layout->addWidget(code_);
    codeNote_ = textLine(QString(), QStringLiteral("sign-in-code-note"), TextRole::Muted, step);
    codeNote_->hide();
    layout->addWidget(codeNote_);
    verify_ =
        makeButton(ButtonKind::Filled, QStringLiteral("Verify"), QStringLiteral("sign-in-verify"), step);
    connect(verify_, &QPushButton::clicked, this, &SignInView::verify);
    layout->addWidget(verify_);
    resend_ = makeButton(ButtonKind::Outlined, QStringLiteral("Send a new code"),
                         QStringLiteral("sign-in-resend"), step);
    connect(resend_, &QPushButton::clicked, this, &SignInView::resend);
    layout->addWidget(resend_);
    differentEmail_ = makeButton(ButtonKind::Text, QStringLiteral("Use a different email"),
                                 QStringLiteral("sign-in-different-email"), step);
    connect(differentEmail_, &QPushButton::clicked, this, &SignInView::differentEmail);
    layout->addWidget(differentEmail_);
    return step;
}

QWidget* SignInView::twoStepStep() {
    auto* step = new QWidget(this);
    step->setObjectName(QStringLiteral("sign-in-two-step-step"));
    auto* layout = new QVBoxLayout(step);
    explanations_[2] = heading(step, QStringLiteral("Enter the code from your authenticator app"),
                               QStringLiteral("sign-in-two-step-step"));
    explanations_[2]->setText(QStringLiteral(
        "Open your authenticator app and enter the 6-digit code for Corvane. Lost your phone? Enter "
        "one of your recovery codes instead."));
    notices_[2] = textLine(QString(), QStringLiteral("sign-in-two-step-notice"), TextRole::Cream, step);
    layout->addWidget(notices_[2]);
    twoStep_ = new TextField(QStringLiteral("sign-in-two-step-code"),
                             QStringLiteral("Authenticator or recovery code"), step);
    QLineEdit& edit = twoStep_->edit();
    edit.setMaxLength(kTwoStepMaxLength);
    edit.setAlignment(Qt::AlignCenter);
    edit.setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setCapitalization(QFont::AllUppercase);
    edit.setFont(mono);
    connect(&edit, &QLineEdit::textEdited, this, [this] { twoStep_->setError(std::nullopt); });
    connect(&edit, &QLineEdit::returnPressed, this, &SignInView::verifyApp);
    layout->addWidget(twoStep_);
    twoStepVerify_ = makeButton(ButtonKind::Filled, QStringLiteral("Verify"),
                                QStringLiteral("sign-in-two-step-verify"), step);
    setReaderName(*twoStepVerify_, QStringLiteral("Verify the authenticator code"));
    connect(twoStepVerify_, &QPushButton::clicked, this, &SignInView::verifyApp);
    layout->addWidget(twoStepVerify_);
    twoStepRestart_ = makeButton(ButtonKind::Text, QStringLiteral("Start again"),
                                 QStringLiteral("sign-in-two-step-restart"), step);
    connect(twoStepRestart_, &QPushButton::clicked, this, &SignInView::differentEmail);
    layout->addWidget(twoStepRestart_);
    return step;
}

void SignInView::render() {
    const AccountState& account = client_.accountState();
    const SignInStep step = signInStep(account.twoStepPending, account.codeSent);
    const int index = static_cast<int>(step);
    for (int i = 0; i < 3; ++i) {
        steps_[i]->setVisible(i == index);
        const QString notice = account.signInMessage;
        setLine(*notices_[i], notice.isEmpty() ? std::nullopt : std::optional<QString>(notice));
    }
    explanations_[0]->setText(emailStepExplanation(account.codeLength));
    explanations_[1]->setText(
        codeStepExplanation(account.codeLength, account.signInEmail, account.codeLifetimeSeconds));
    email_->edit().setEnabled(!sending_);
    setButtonText(*send_, sending_ ? QStringLiteral("Sending…") : QStringLiteral("Send code"));
    send_->setEnabled(!sending_);
    skip_->setVisible(client_.canSkipSignIn());
    skip_->setEnabled(!sending_);
    serverName_->setText(QStringLiteral("Control server: ") + serverName(client_.endpoint()));
    setReaderName(*serverName_, serverName_->text());
    changeServer_->setEnabled(!sending_ && !client_.connecting());

    codeLabel_->setText(codeFieldLabel(account.codeLength));
    code_->setHint(codeFieldLabel(account.codeLength));
    // Setting the length sets the text again: the cursor would jump to the end and a reader would
    // hear of new text on every refresh.
    if (code_->edit().maxLength() != account.codeLength) {
        code_->edit().setMaxLength(account.codeLength);
    }
    code_->edit().setReadOnly(verifying_);
    verify_->setEnabled(canVerify(verifying_, account.signInChallengeId.has_value(), code_->edit().text(),
                                  account.codeLength));
    setButtonText(*verify_, verifying_ ? QStringLiteral("Verifying…") : QStringLiteral("Verify"));
    const int left = client_.signInResendWait();
    setButtonText(*resend_, resendText(left, sending_));
    resend_->setEnabled(resendEnabled(left, sending_, verifying_));
    differentEmail_->setEnabled(!verifying_);

    twoStep_->edit().setReadOnly(verifying_);
    twoStepVerify_->setEnabled(!verifying_);
    setButtonText(*twoStepVerify_, verifying_ ? QStringLiteral("Verifying…") : QStringLiteral("Verify"),
                  QStringLiteral("Verify the authenticator code"));
    twoStepRestart_->setEnabled(!verifying_);

    // The step's field takes the focus as the step comes on screen. A view that is not shown (it
    // gave way to the pages once signed in) leaves the focus alone, and gives it to the field once
    // it shows again.
    if (index != shownStep_ && isVisible()) {
        shownStep_ = index;
        QWidget* field = step == SignInStep::Email  ? static_cast<QWidget*>(&email_->edit())
                         : step == SignInStep::Code ? static_cast<QWidget*>(&code_->edit())
                                                    : static_cast<QWidget*>(&twoStep_->edit());
        field->setFocus();
        announce(*notices_[index]);
    }
}

void SignInView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    render();
}

void SignInView::start() {
    email_->edit().setText(client_.accountState().signInEmail);
    email_->setError(std::nullopt);
    code_->edit().clear();
    code_->setError(std::nullopt);
    setLine(*codeNote_, std::nullopt);
    twoStep_->edit().clear();
    twoStep_->setError(std::nullopt);
    shownStep_ = -1;  // the step's field takes the focus again
    syncTicker();
    render();
}

void SignInView::focusLater(QWidget* field) {
    QTimer::singleShot(0, field, [field] { field->setFocus(); });
}

void SignInView::sendCode() {
    if (sending_)
        return;
    const QString email = normalizeEmail(email_->edit().text());
    if (!validEmail(email)) {
        email_->setError(invalidEmailText());
        email_->edit().setFocus();
        return;
    }
    sending_ = true;
    email_->setError(std::nullopt);
    render();
    sendCodeTask(email);
}

QCoro::Task<> SignInView::sendCodeTask(QString email) {
    QPointer<SignInView> self(this);
    std::optional<QString> failure;
    try {
        co_await client_.startSignIn(email);
    } catch (const std::exception& error) {
        failure = client_.signInErrorText(error);
    }
    if (self == nullptr)
        co_return;
    if (failure) {
        email_->setError(failure);
        focusLater(&email_->edit());
    } else {
        code_->edit().clear();
        code_->setError(std::nullopt);
        setLine(*codeNote_, std::nullopt);
        focusLater(&code_->edit());
    }
    syncTicker();
    sending_ = false;
    render();
}

void SignInView::verify() {
    const AccountState& account = client_.accountState();
    if (!canVerify(verifying_, account.signInChallengeId.has_value(), code_->edit().text(),
                   account.codeLength)) {
        return;
    }
    const QString code = code_->edit().text();
    verifying_ = true;
    code_->setError(std::nullopt);
    setLine(*codeNote_, std::nullopt);
    render();
    verifyTask(code);
}

QCoro::Task<> SignInView::verifyTask(QString code) {
    QPointer<SignInView> self(this);
    std::optional<QString> failure;
    std::optional<int> attemptsLeft;
    try {
        co_await client_.verifySignIn(code);
    } catch (const ApiError& error) {
        failure = client_.signInErrorText(error);
        attemptsLeft = attemptsLeftOf(error);
    } catch (const std::exception& error) {
        failure = client_.signInErrorText(error);
    }
    if (self == nullptr)
        co_return;
    verifying_ = false;
    code_->edit().clear();
    if (failure) {
        code_->setError(failure);
        setLine(*codeNote_,
                attemptsLeft ? std::optional<QString>(attemptsLeftText(*attemptsLeft)) : std::nullopt);
        announce(*codeNote_);
        focusLater(&code_->edit());
    }
    render();
}

void SignInView::resend() {
    if (sending_ || client_.signInResendWait() > 0)
        return;
    sending_ = true;
    code_->setError(std::nullopt);
    setLine(*codeNote_, std::nullopt);
    render();
    resendTask();
}

QCoro::Task<> SignInView::resendTask() {
    QPointer<SignInView> self(this);
    const QString email = client_.accountState().signInEmail;
    std::optional<QString> failure;
    try {
        co_await client_.startSignIn(email);
    } catch (const std::exception& error) {
        failure = client_.signInErrorText(error);
    }
    if (self == nullptr)
        co_return;
    if (failure) {
        code_->setError(failure);
    } else {
        code_->edit().clear();
        setLine(*codeNote_, resentNote(email));
        announce(*codeNote_);
    }
    syncTicker();
    focusLater(&code_->edit());
    sending_ = false;
    render();
}

void SignInView::differentEmail() {
    code_->edit().clear();
    twoStep_->edit().clear();
    twoStep_->setError(std::nullopt);
    client_.restartSignIn();
    code_->setError(std::nullopt);
    setLine(*codeNote_, std::nullopt);
    email_->setError(std::nullopt);
    render();
    focusLater(&email_->edit());
}

void SignInView::verifyApp() {
    if (verifying_)
        return;
    const std::optional<QString> code = twoStepCode(twoStep_->edit().text());
    if (!code) {
        twoStep_->setError(
            QStringLiteral("Enter the 6-digit code from your authenticator app, or a recovery code."));
        twoStep_->edit().setFocus();
        return;
    }
    verifying_ = true;
    twoStep_->setError(std::nullopt);
    render();
    verifyAppTask(*code);
}

QCoro::Task<> SignInView::verifyAppTask(QString code) {
    QPointer<SignInView> self(this);
    std::optional<QString> failure;
    try {
        co_await client_.verifyTwoStep(code);
    } catch (const ApiError& error) {
        failure = twoStepErrorText(error);
    } catch (const std::exception& error) {
        failure = client_.signInErrorText(error);
    }
    if (self == nullptr)
        co_return;
    verifying_ = false;
    twoStep_->edit().clear();
    if (failure) {
        if (client_.accountState().twoStepPending) {
            twoStep_->setError(failure);
            focusLater(&twoStep_->edit());
        } else {
            twoStep_->setError(std::nullopt);
            focusLater(&email_->edit());
        }
    }
    render();
}

void SignInView::syncTicker() {
    if (client_.signInResendWait() == 0) {
        delete ticker_;
        ticker_ = nullptr;
        return;
    }
    if (ticker_ != nullptr)
        return;
    ticker_ = new QTimer(this);
    ticker_->setInterval(1000);
    connect(ticker_, &QTimer::timeout, this, [this] {
        render();
        if (client_.signInResendWait() == 0) {
            ticker_->deleteLater();
            ticker_ = nullptr;
        }
    });
    ticker_->start();
}

}  // namespace corvane::ui
