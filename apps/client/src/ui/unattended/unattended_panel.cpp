#include "ui/unattended/unattended_panel.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "theme/palette.h"
#include "ui/elements/buttons.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/host/confirm_widening.h"
#include "ui/pages/settings_rows.h"
#include "ui/unattended/credential_capabilities.h"
#include "ui/unattended/files_still_ask_row.h"
#include "ui/unattended/password_dialog.h"
#include "ui/unattended/plain_confirmation.h"
#include "ui/unattended/screen_choice.h"
#include "ui/unattended/sign_in_attempt_lines.h"
#include "ui/unattended/sign_in_attempts.h"
#include "ui/unattended/totp_setup_dialog.h"
#include "ui/unattended/trusted_devices_list.h"
#include "ui/unattended/unattended_consent_dialog.h"
#include "unattended/authenticator.h"
#include "unattended/policy.h"

namespace corvane::ui {

namespace {

QCheckBox* settingSwitch(const QString& key, const QString& text, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(key);
    setReaderName(*box, text);
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

QPushButton* unattendedButton(ButtonKind kind, const QString& key, const QString& text, QWidget* parent) {
    QPushButton* button = makeButton(kind, text, key, parent);
    button->setAutoDefault(false);
    return button;
}

// Shows the stored value without reporting it as the person's choice.
void showSwitch(QCheckBox& box, bool on) {
    const QSignalBlocker quiet(&box);
    box.setChecked(on);
}

}  // namespace

UnattendedPanel::UnattendedPanel(DeskClient& client, RunAction run, QWidget* parent)
    : Card(QStringLiteral("unattended-panel"), parent), client_(client), run_(std::move(run)) {
    QVBoxLayout* column = body();
    // Titled as every other panel of the page.
    QLabel* title = panelTitle(QStringLiteral("unattended-title"), this);
    title->setText(QStringLiteral("Unattended access"));
    column->addWidget(title);
    auto* intro = line(QStringLiteral("unattended-intro"), TextRole::Muted, this);
    intro->setText(QStringLiteral(
        "Lets devices you trust, or someone who knows a password you set, open this desk without anyone here "
        "to "
        "approve. Corvane must be running while you are signed in to this computer: it does not work at the "
        "sign-in or lock screen, before you sign in or after you sign out. Attended requests still ask you "
        "every "
        "time."));
    column->addWidget(intro);
    error_ = line(QStringLiteral("unattended-error"), TextRole::Danger, this);
    column->addWidget(error_);

    retry_ = unattendedButton(ButtonKind::Outlined, QStringLiteral("unattended-retry"),
                              QStringLiteral("Retry"), this);
    retry_->setIcon(lineIcon(LineIcon::Retry, corvane::palette().accent));
    connect(retry_, &QPushButton::clicked, this, [this] {
        QPointer<DeskClient> client(&client_);
        run_([client]() -> QCoro::Task<> {
            if (client) {
                co_await client->retryLoadUnattended();
            }
        });
    });
    column->addWidget(retry_, 0, Qt::AlignLeft);
    enable_ =
        settingSwitch(QStringLiteral("unattended-enable"), QStringLiteral("Allow unattended access"), this);
    connect(enable_, &QCheckBox::toggled, this, [this](bool on) {
        render();  // the switch follows the stored settings, not the press
        runOwn([on](UnattendedPanel& panel) { return panel.switchAccess(on); });
    });
    column->addWidget(enable_);
    enableLine_ = line(QStringLiteral("unattended-enable-line"), TextRole::Muted, this);
    column->addWidget(enableLine_);

    pausedRow_ = new QWidget(this);
    auto* paused = new QHBoxLayout(pausedRow_);
    paused->setContentsMargins(0, 0, 0, 0);
    QLabel* pausedLine = line(QStringLiteral("unattended-paused"), TextRole::Warning, pausedRow_);
    pausedLine->setText(QStringLiteral("Paused from the tray. Trusted devices and the password are kept."));
    paused->addWidget(pausedLine, 1);
    QPushButton* resumeButton = unattendedButton(ButtonKind::Filled, QStringLiteral("unattended-resume"),
                                                 QStringLiteral("Resume"), pausedRow_);
    connect(resumeButton, &QPushButton::clicked, this,
            [this] { runOwn([](UnattendedPanel& panel) { return panel.resume(); }); });
    paused->addWidget(resumeButton);
    column->addWidget(pausedRow_);

    whileOn_ = new QWidget(this);
    placeWhileOn(whileOn_);
    column->addWidget(whileOn_);

    connect(&client_, &DeskClient::changed, this, &UnattendedPanel::render);
    render();
}

QLabel* UnattendedPanel::heading(const QString& text, QWidget* parent) {
    QLabel* label = line(QString(), TextRole::Text, parent);
    label->setText(text);
    QFont font = label->font();
    font.setPointSize(16);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setContentsMargins(0, 20, 0, 8);
    return label;
}

void UnattendedPanel::placeWhileOn(QWidget* parent) {
    auto* on = new QVBoxLayout(parent);
    on->setContentsMargins(0, 0, 0, 0);
    endpointNote_ = line(QStringLiteral("unattended-endpoint-note"), TextRole::Warning, parent);
    on->addWidget(endpointNote_);

    autostart_ = addSwitchRow(*on, QStringLiteral("unattended-autostart"), parent);
    connect(autostart_.toggle, &QCheckBox::toggled, this, [this](bool wanted) {
        render();
        QPointer<DeskClient> client(&client_);
        run_([client, wanted]() -> QCoro::Task<> {
            if (client) {
                co_await client->setStartAtLogin(wanted);
            }
        });
    });

    consentRecord_ = line(QStringLiteral("consent-record"), TextRole::Muted, parent);
    on->addWidget(consentRecord_);
    consentReview_ = unattendedButton(ButtonKind::Outlined, QStringLiteral("consent-review"),
                                      QStringLiteral("Review the warning"), parent);
    connect(consentReview_, &QPushButton::clicked, this,
            [this] { runOwn([](UnattendedPanel& panel) { return panel.reviewConsent(); }); });
    on->addWidget(consentReview_, 0, Qt::AlignLeft);

    quitRow_ = new QWidget(parent);
    auto* quitRow = new QHBoxLayout(quitRow_);
    quitRow->setContentsMargins(0, 0, 0, 0);
    QLabel* quitLine = line(QStringLiteral("quit-line"), TextRole::Muted, quitRow_);
    quitLine->setText(
        QStringLiteral("While this is on, closing the window minimises Corvane instead of quitting."));
    quitRow->addWidget(quitLine, 1);
    QPushButton* quitButton = unattendedButton(ButtonKind::Outlined, QStringLiteral("quit-corvane"),
                                               QStringLiteral("Quit Corvane"), quitRow_);
    connect(quitButton, &QPushButton::clicked, this,
            [this] { runOwn([](UnattendedPanel& panel) { return panel.quit(); }); });
    quitRow->addWidget(quitButton);
    on->addWidget(quitRow_);

    on->addWidget(heading(QStringLiteral("Authenticator code"), parent));
    totp_ = settingSwitch(QStringLiteral("unattended-totp"),
                          QStringLiteral("Also require a code from an authenticator app"), parent);
    connect(totp_, &QCheckBox::toggled, this, [this](bool wanted) {
        render();
        runOwn([wanted](UnattendedPanel& panel) { return panel.switchTotp(wanted); });
    });
    on->addWidget(totp_);
    totpLine_ = line(QStringLiteral("totp-subtitle"), TextRole::Muted, parent);
    on->addWidget(totpLine_);

    on->addWidget(heading(QStringLiteral("Trusted devices"), parent));
    devices_ = new TrustedDevicesList(
        [this](const QString& id) {
            runOwn([id](UnattendedPanel& panel) { return panel.changeDevice(id); });
        },
        [this](const QString& id) {
            runOwn([id](UnattendedPanel& panel) { return panel.removeDevice(id); });
        },
        parent);
    on->addWidget(devices_);

    placePassword(parent);

    on->addWidget(heading(QStringLiteral("Failed sign-in attempts"), parent));
    attempts_ = new SignInAttempts(
        [this] { runOwn([](UnattendedPanel& panel) { return panel.clearAttempts(); }); }, parent);
    on->addWidget(attempts_);

    on->addWidget(heading(QStringLiteral("Screen to share"), parent));
    screen_ = new ScreenChoice(client_, run_, parent);
    on->addWidget(screen_);
}

void UnattendedPanel::placePassword(QWidget* parent) {
    auto* on = static_cast<QVBoxLayout*>(parent->layout());
    on->addWidget(heading(QStringLiteral("Password"), parent));
    noPassword_ = line(QStringLiteral("unattended-no-password"), TextRole::Muted, parent);
    noPassword_->setText(passwordLine(false, {}, false));
    on->addWidget(noPassword_);
    passwordLine_ = line(QStringLiteral("unattended-password-line"), TextRole::Muted, parent);
    on->addWidget(passwordLine_);
    passwordFilesAsk_ = new FilesStillAskRow(
        QStringLiteral("files-still-ask-password"),
        [this] { runOwn([](UnattendedPanel& panel) { return panel.changePasswordCapabilities(); }); },
        parent);
    on->addWidget(passwordFilesAsk_);
    QLabel* warning = line(QStringLiteral("password-warning"), TextRole::Warning, parent);
    warning->setText(
        QStringLiteral("A password does not protect against a compromised connection service that intercepts "
                       "the encrypted link. "
                       "Trusted device keys do. Prefer trusted devices."));
    on->addWidget(warning);

    auto* actions = new QWidget(parent);
    actions->setObjectName(QStringLiteral("password-actions"));
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    password_ =
        unattendedButton(ButtonKind::Outlined, QStringLiteral("unattended-set-password"), QString(), actions);
    connect(password_, &QPushButton::clicked, this,
            [this] { runOwn([](UnattendedPanel& panel) { return panel.setPassword(); }); });
    row->addWidget(password_);
    passwordPermissions_ = unattendedButton(ButtonKind::Outlined, QStringLiteral("password-permissions"),
                                            QStringLiteral("Password permissions"), actions);
    connect(passwordPermissions_, &QPushButton::clicked, this,
            [this] { runOwn([](UnattendedPanel& panel) { return panel.changePasswordCapabilities(); }); });
    row->addWidget(passwordPermissions_);
    removePassword_ = unattendedButton(ButtonKind::Text, QStringLiteral("remove-password"),
                                       QStringLiteral("Remove password"), actions);
    connect(removePassword_, &QPushButton::clicked, this,
            [this] { runOwn([](UnattendedPanel& panel) { return panel.removePassword(); }); });
    row->addWidget(removePassword_);
    row->addStretch();
    on->addWidget(actions);
}

void UnattendedPanel::setQuit(std::function<QCoro::Task<>()> quit) {
    quit_ = std::move(quit);
    render();
}

void UnattendedPanel::runOwn(std::function<QCoro::Task<>(UnattendedPanel&)> step) {
    run_([self = QPointer<UnattendedPanel>(this), step = std::move(step)]() -> QCoro::Task<> {
        if (self) {
            co_await step(*self);
        }
    });
}

UnattendedFacts UnattendedPanel::facts() const {
    const unattended::UnattendedPolicy& policy = client_.policy();
    UnattendedFacts facts;
    facts.unreadable = client_.policyUnreadable();
    facts.enabled = policy.enabled;
    facts.paused = policy.paused;
    facts.advertised = client_.advertiseUnattended();
    facts.totpOn = policy.totp != nullptr;
    facts.screenMayBeShared = client_.screenMayBeShared();
    facts.passwordSet = policy.password != nullptr;
    facts.savingPassword = savingPassword_;
    return facts;
}

void UnattendedPanel::render() {
    const UnattendedFacts now = facts();
    const unattended::UnattendedPolicy& policy = client_.policy();
    const QString error = client_.unattendedError();
    error_->setText(error);
    error_->setVisible(!error.isEmpty());
    retry_->setVisible(now.unreadable);
    showSwitch(*enable_, now.enabled);
    enable_->setEnabled(!now.unreadable);
    enableLine_->setText(unattendedSwitchLine(now));
    setReaderDescription(*enable_, enableLine_->text());
    pausedRow_->setVisible(now.enabled && now.paused);
    whileOn_->setVisible(now.enabled);
    if (!now.enabled) {
        return;
    }
    const std::optional<QString> otherEndpoint = otherEndpointNote(policy.endpoint, client_.endpoint());
    endpointNote_->setText(otherEndpoint.value_or(QString()));
    endpointNote_->setVisible(otherEndpoint.has_value());

    const QString autostartProblem = client_.autostartProblem();
    setSwitchTexts(autostart_, QStringLiteral("Start Corvane minimised when I log in"),
                   autostartProblem.isEmpty()
                       ? QStringLiteral("Starts in the background when you log in to this "
                                        "computer, so trusted devices can connect.")
                       : autostartProblem);
    setTextRole(*autostart_.subtitle, autostartProblem.isEmpty() ? TextRole::Muted : TextRole::Warning);
    showSwitch(*autostart_.toggle, policy.startAtLogin);

    const bool review = consentNeedsReview(policy.consentAt, policy.consentVersion);
    consentRecord_->setText(consentRecordText(policy.consentAt, policy.consentVersion));
    setTextRole(*consentRecord_, review ? TextRole::Warning : TextRole::Muted);
    consentReview_->setVisible(review);
    quitRow_->setVisible(static_cast<bool>(quit_));

    showSwitch(*totp_, now.totpOn);
    totp_->setEnabled(totpSwitchEnabled(now));
    totpLine_->setText(totpSwitchLine(now));
    setReaderDescription(*totp_, totpLine_->text());
    setTextRole(*totpLine_, !now.totpOn && now.screenMayBeShared ? TextRole::Warning : TextRole::Muted);

    devices_->render(policy.grants);

    noPassword_->setVisible(!now.passwordSet);
    passwordLine_->setVisible(now.passwordSet);
    passwordLine_->setText(
        passwordLine(now.passwordSet, policy.passwordCapabilities, policy.passwordFilesWithoutAsking));
    passwordFilesAsk_->setVisible(
        now.passwordSet && filesStillAsk(policy.passwordCapabilities, policy.passwordFilesWithoutAsking));
    setButtonText(*password_, passwordButtonLabel(now));
    password_->setEnabled(!now.savingPassword);
    passwordPermissions_->setVisible(now.passwordSet);
    removePassword_->setVisible(now.passwordSet);

    const QDateTime time = QDateTime::currentDateTimeUtc();
    const LockoutFacts codes = lockoutFacts(client_.authenticator().codeLockout, time);
    const LockoutFacts passwords = lockoutFacts(client_.authenticator().lockout, time);
    attempts_->render(signInAttemptLines(codes, passwords), clearsLockouts(codes, passwords),
                      !codes.empty || !passwords.empty);
    screen_->render();
}

QCoro::Task<> UnattendedPanel::switchAccess(bool on) {
    QPointer<DeskClient> client(&client_);
    if (on) {
        const bool agreed = co_await confirmUnattendedConsent(window(), client_);
        if (agreed && client) {
            co_await client->enableUnattended();
        }
        co_return;
    }
    const bool confirmed = co_await askPlainConfirmation(
        window(), client_, QStringLiteral("Turn off unattended access?"),
        QStringLiteral(
            "This removes every trusted device, the password, lockout records and the login start, ends "
            "any unattended session now and tells the service this desk is not available."),
        QStringLiteral("Turn off"));
    if (confirmed && client) {
        co_await client->disableUnattended();
    }
}

QCoro::Task<> UnattendedPanel::switchTotp(bool on) {
    QPointer<DeskClient> client(&client_);
    if (on) {
        co_await setUpAuthenticator(window(), client_);
        co_return;
    }
    const bool confirmed = co_await askPlainConfirmation(
        window(), client_, QStringLiteral("Stop asking for an authenticator code?"),
        QStringLiteral("Trusted devices and the password then open this desk without the code."),
        QStringLiteral("Turn off"));
    if (confirmed && client) {
        co_await client->disableTotp();
    }
}

QCoro::Task<> UnattendedPanel::resume() {
    QPointer<DeskClient> client(&client_);
    const bool confirmed = co_await confirmWidening(
        window(), client_,
        QStringLiteral(
            "Trusted devices and anyone with the password can then open this desk again with nobody here to "
            "approve."),
        QStringLiteral("Resume unattended access?"), false, QStringLiteral("Resume"));
    if (confirmed && client) {
        co_await client->resumeUnattended();
    }
}

QCoro::Task<> UnattendedPanel::setPassword() {
    QPointer<UnattendedPanel> self(this);
    QPointer<DeskClient> client(&client_);
    const std::optional<PasswordEntry> entry = co_await askUnattendedPassword(window(), client_);
    if (!entry || !self || !client) {
        co_return;
    }
    savingPassword_ = true;
    render();
    try {
        co_await client->setUnattendedPassword(entry->password, entry->understood);
    } catch (...) {
        if (self) {
            self->savingPassword_ = false;
            self->render();
        }
        throw;
    }
    if (self) {
        savingPassword_ = false;
        render();
    }
}

QCoro::Task<> UnattendedPanel::reviewConsent() {
    QPointer<DeskClient> client(&client_);
    const bool agreed = co_await confirmUnattendedConsent(window(), client_, QStringLiteral("I agree"));
    if (agreed && client) {
        co_await client->recordUnattendedConsent();
    }
}

QCoro::Task<> UnattendedPanel::quit() {
    const std::function<QCoro::Task<>()> quit = quit_;
    const bool confirmed = co_await askPlainConfirmation(
        window(), client_, QStringLiteral("Quit Corvane?"),
        QStringLiteral(
            "Nobody can connect to this desk until Corvane starts again (at your next sign-in, or from your "
            "applications menu). A session in progress ends."),
        QStringLiteral("Quit"));
    if (confirmed && quit) {
        co_await quit();
    }
}

QCoro::Task<> UnattendedPanel::changeDevice(QString deviceId) {
    QPointer<DeskClient> client(&client_);
    const unattended::TrustedDevice* device = client_.policy().grantFor(deviceId);
    if (device == nullptr) {
        co_return;
    }
    const std::optional<QStringList> chosen = co_await askCredentialCapabilities(
        window(), client_, QStringLiteral("What may ") + device->name + QStringLiteral(" do?"),
        device->capabilities, QStringLiteral("device:") + deviceId);
    if (chosen && client) {
        co_await client->setGrantCapabilities(deviceId, *chosen);
    }
}

QCoro::Task<> UnattendedPanel::removeDevice(QString deviceId) {
    QPointer<DeskClient> client(&client_);
    const unattended::TrustedDevice* device = client_.policy().grantFor(deviceId);
    if (device == nullptr) {
        co_return;
    }
    const bool confirmed = co_await askPlainConfirmation(
        window(), client_, QStringLiteral("Remove ") + device->name + QStringLiteral("?"),
        QStringLiteral("It can no longer open this desk unattended. A session it is running now ends."),
        QStringLiteral("Remove"));
    if (confirmed && client) {
        co_await client->removeGrant(deviceId);
    }
}

QCoro::Task<> UnattendedPanel::changePasswordCapabilities() {
    QPointer<DeskClient> client(&client_);
    const unattended::UnattendedPolicy& policy = client_.policy();
    const QString key = policy.password ? QStringLiteral("password:") + policy.password->id : QString();
    const std::optional<QStringList> chosen = co_await askCredentialCapabilities(
        window(), client_, QStringLiteral("What may password sessions do?"), policy.passwordCapabilities,
        key);
    if (chosen && client) {
        co_await client->setPasswordCapabilities(*chosen);
    }
}

QCoro::Task<> UnattendedPanel::removePassword() {
    QPointer<DeskClient> client(&client_);
    const bool confirmed = co_await askPlainConfirmation(
        window(), client_, QStringLiteral("Remove the password?"),
        QStringLiteral("Password sessions end now and nobody can use it again."), QStringLiteral("Remove"));
    if (confirmed && client) {
        co_await client->removeUnattendedPassword();
    }
}

QCoro::Task<> UnattendedPanel::clearAttempts() {
    QPointer<DeskClient> client(&client_);
    // The question is chosen again at the press: a lock may have run out since the last build.
    const QDateTime time = QDateTime::currentDateTimeUtc();
    const ClearQuestion question =
        clearQuestion(clearsLockouts(lockoutFacts(client_.authenticator().codeLockout, time),
                                     lockoutFacts(client_.authenticator().lockout, time)));
    const bool confirmed =
        co_await confirmWidening(window(), client_, question.body, question.title, false, question.button);
    if (confirmed && client) {
        co_await client->clearLockouts();
    }
}

}  // namespace corvane::ui
