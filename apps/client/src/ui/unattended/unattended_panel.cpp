#include "ui/unattended/unattended_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "ui/host/confirm_widening.h"
#include "ui/unattended/dialog_parts.h"
#include "ui/unattended/password_dialog.h"
#include "ui/unattended/totp_setup_dialog.h"
#include "ui/unattended/unattended_consent_dialog.h"
#include "unattended/policy.h"

namespace corvane::ui {

namespace {

QCheckBox* settingSwitch(const QString& key, const QString& text, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(key);
    box->setAccessibleName(text);
    return box;
}

QLabel* panelLine(const QString& key, QWidget* parent, HostTextRole role) {
    auto* line = new QLabel(parent);
    line->setObjectName(key);
    line->setWordWrap(true);
    setHostTextRole(line, role);
    return line;
}

}  // namespace

UnattendedPanel::UnattendedPanel(DeskClient& client, RunAction run, QWidget* parent)
    : QWidget(parent), client_(client), run_(std::move(run)) {
    setObjectName(QStringLiteral("unattended-panel"));
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Unattended access"), this);
    QFont big = title->font();
    big.setPointSize(20);
    big.setBold(true);
    title->setFont(big);
    column->addWidget(title);
    auto* intro = new QLabel(
        QStringLiteral(
            "Lets devices you trust, or someone who knows a password you set, open this desk without "
            "anyone here to approve. Corvane must be running while you are signed in to this computer: it "
            "does not work at the sign-in or lock screen, before you sign in or after you sign out. "
            "Attended requests still ask you every time."),
        this);
    intro->setWordWrap(true);
    setHostTextRole(intro, HostTextRole::Muted);
    column->addWidget(intro);

    retry_ = dialogButton(QStringLiteral("unattended-retry"), QStringLiteral("Retry"), false, this);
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
    connect(enable_, &QCheckBox::clicked, this, [this](bool on) {
        render();  // the switch follows the stored settings, not the click
        run_([self = QPointer<UnattendedPanel>(this), on]() -> QCoro::Task<> {
            if (self) {
                co_await self->switchAccess(on);
            }
        });
    });
    column->addWidget(enable_);
    enableLine_ = panelLine(QStringLiteral("unattended-enable-line"), this, HostTextRole::Muted);
    column->addWidget(enableLine_);

    pausedRow_ = new QWidget(this);
    auto* paused = new QHBoxLayout(pausedRow_);
    paused->setContentsMargins(0, 0, 0, 0);
    QLabel* pausedLine = panelLine(QStringLiteral("unattended-paused"), pausedRow_, HostTextRole::Warning);
    pausedLine->setText(QStringLiteral("Paused from the tray. Trusted devices and the password are kept."));
    paused->addWidget(pausedLine, 1);
    QPushButton* resumeButton =
        dialogButton(QStringLiteral("unattended-resume"), QStringLiteral("Resume"), false, pausedRow_);
    connect(resumeButton, &QPushButton::clicked, this, [this] {
        run_([self = QPointer<UnattendedPanel>(this)]() -> QCoro::Task<> {
            if (self) {
                co_await self->resume();
            }
        });
    });
    paused->addWidget(resumeButton);
    column->addWidget(pausedRow_);

    whileOn_ = new QWidget(this);
    auto* on = new QVBoxLayout(whileOn_);
    on->setContentsMargins(0, 0, 0, 0);
    totp_ = settingSwitch(QStringLiteral("unattended-totp"),
                          QStringLiteral("Also require a code from an authenticator app"), whileOn_);
    connect(totp_, &QCheckBox::clicked, this, [this](bool wanted) {
        render();
        run_([self = QPointer<UnattendedPanel>(this), wanted]() -> QCoro::Task<> {
            if (self) {
                co_await self->switchTotp(wanted);
            }
        });
    });
    on->addWidget(totp_);
    totpLine_ = panelLine(QStringLiteral("totp-subtitle"), whileOn_, HostTextRole::Muted);
    on->addWidget(totpLine_);
    noPassword_ = panelLine(QStringLiteral("unattended-no-password"), whileOn_, HostTextRole::Muted);
    noPassword_->setText(
        QStringLiteral("No password set. Browsers can connect unattended only with a password."));
    on->addWidget(noPassword_);
    password_ = dialogButton(QStringLiteral("unattended-set-password"), QString(), false, whileOn_);
    connect(password_, &QPushButton::clicked, this, [this] {
        run_([self = QPointer<UnattendedPanel>(this)]() -> QCoro::Task<> {
            if (self) {
                co_await self->setPassword();
            }
        });
    });
    on->addWidget(password_, 0, Qt::AlignLeft);
    column->addWidget(whileOn_);
    column->addStretch();

    connect(&client_, &DeskClient::changed, this, &UnattendedPanel::render);
    render();
}

UnattendedFacts UnattendedPanel::facts() const {
    const unattended::UnattendedPolicy& policy = client_.policy();
    UnattendedFacts facts;
    facts.unreadable = client_.policyUnreadable();
    facts.enabled = policy.enabled;
    facts.paused = policy.paused;
    facts.advertised = policy.advertise();
    facts.totpOn = policy.totp != nullptr;
    facts.screenMayBeShared = client_.screenMayBeShared();
    facts.passwordSet = policy.password != nullptr;
    facts.savingPassword = savingPassword_;
    return facts;
}

void UnattendedPanel::render() {
    const UnattendedFacts now = facts();
    retry_->setVisible(now.unreadable);
    enable_->setChecked(now.enabled);
    enable_->setEnabled(!now.unreadable);
    enableLine_->setText(unattendedSwitchLine(now));
    pausedRow_->setVisible(now.enabled && now.paused);
    whileOn_->setVisible(now.enabled);
    totp_->setChecked(now.totpOn);
    totp_->setEnabled(totpSwitchEnabled(now));
    totpLine_->setText(totpSwitchLine(now));
    setHostTextRole(totpLine_,
                    !now.totpOn && now.screenMayBeShared ? HostTextRole::Warning : HostTextRole::Muted);
    noPassword_->setVisible(!now.passwordSet);
    password_->setText(passwordButtonLabel(now));
    password_->setAccessibleName(password_->text());
    password_->setEnabled(!now.savingPassword);
}

QCoro::Task<> UnattendedPanel::switchAccess(bool on) {
    QPointer<UnattendedPanel> self(this);
    QPointer<DeskClient> client(&client_);
    if (on) {
        const bool agreed = co_await confirmUnattendedConsent(window(), client_);
        if (agreed && client) {
            co_await client->enableUnattended();
        }
        co_return;
    }
    const bool confirmed = co_await confirmWidening(
        window(), client_,
        QStringLiteral(
            "This removes every trusted device, the password, lockout records and the login start, ends "
            "any unattended session now and tells the service this desk is not available."),
        QStringLiteral("Turn off unattended access?"), true, QStringLiteral("Turn off"));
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
    const bool confirmed = co_await confirmWidening(
        window(), client_,
        QStringLiteral("Trusted devices and the password then open this desk without the code."),
        QStringLiteral("Stop asking for an authenticator code?"), true, QStringLiteral("Turn off"));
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

}  // namespace corvane::ui
