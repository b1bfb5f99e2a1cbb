#include "ui/pages/account_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "desk/desk_client.h"
#include "theme/palette.h"
#include "theme/text_role.h"
#include "ui/elements/buttons.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/elements/spaced_icon.h"
#include "ui/pages/account_panel_rules.h"
#include "ui/pages/settings_rows.h"
#include "ui/wake/wake_desk_action.h"

namespace corvane::ui {

namespace {

QLabel* accountNote(const QString& text, const QString& key, QWidget* parent) {
    QLabel* label = line(key, TextRole::Muted, parent);
    label->setText(text);
    setReaderName(*label, text);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    label->setFont(small);
    return label;
}

// A heading that screen readers announce as one; on screen it reads as a quiet label.
QLabel* accountHeading(const QString& text, const QString& key, QWidget* parent) {
    QLabel* label = line(key, TextRole::Muted, parent);
    label->setText(text);
    setReaderName(*label, text);
    setReaderDescription(*label, QStringLiteral("Heading"));
    return label;
}

QWidget* accountDeviceRow(const AccountDevice& device, qreal devicePixelRatio, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("account-device-") + device.deviceId);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    const bool online = device.status == QLatin1String("online");
    const Palette& p = corvane::palette();
    auto* icon = new QLabel(row);
    icon->setPixmap(
        lineIconPixmap(deviceIcon(device.platform), online ? p.accent : p.muted, 22, devicePixelRatio));
    icon->setFixedSize(28, 28);
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    QLabel* title = line(QStringLiteral("account-device-title"), TextRole::Text, row);
    title->setText(deviceTitle(device));
    QLabel* subtitle = line(QStringLiteral("account-device-subtitle"), TextRole::Muted, row);
    subtitle->setText(deviceSubtitle(device));
    texts->addWidget(title);
    texts->addWidget(subtitle);
    layout->addLayout(texts, 1);
    setReaderName(*row, title->text() + QStringLiteral(", ") + subtitle->text());
    return row;
}

WakeFacts accountWakeFacts(const DeskClient& client) {
    return {.accountsOn = client.accountsOn(),
            .signedIn = client.signedIn(),
            .online = client.online(),
            .inSession = client.session().has_value()};
}

}  // namespace

AccountPanel::AccountPanel(DeskClient& client, std::function<void()> onSignOut,
                           std::function<void()> onDelete, QWidget* parent)
    : Card(QStringLiteral("account-panel"), parent),
      client_(client),
      onSignOut_(std::move(onSignOut)),
      onDelete_(std::move(onDelete)) {
    QLabel* title = panelTitle(QStringLiteral("account-title"), this);
    title->setText(QStringLiteral("Account"));
    setReaderName(*title, title->text());
    body()->addWidget(title);
    signedOut_ = signedOutPart();
    signedIn_ = signedInPart();
    body()->addWidget(signedOut_);
    body()->addWidget(signedIn_);
    render();
}

QWidget* AccountPanel::signedOutPart() {
    auto* part = new QWidget(this);
    auto* layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* text = line(QStringLiteral("account-not-signed-in"), TextRole::Muted, part);
    text->setText(QStringLiteral("Not signed in. On this service a desk also works without an account."));
    setReaderName(*text, text->text());
    layout->addWidget(text);
    auto* signIn =
        makeButton(ButtonKind::Outlined, QStringLiteral("Sign in"), QStringLiteral("account-sign-in"), part);
    connect(signIn, &QPushButton::clicked, this, [this] { client_.requestSignIn(); });
    layout->addWidget(signIn, 0, Qt::AlignLeft);
    return part;
}

QWidget* AccountPanel::signedInPart() {
    auto* part = new QWidget(this);
    auto* layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        accountNote(QStringLiteral("Signed in as"), QStringLiteral("account-signed-in-as"), part));
    email_ = line(QStringLiteral("account-email"), TextRole::Text, part);
    email_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(email_);

    layout->addSpacing(8);
    layout->addWidget(accountHeading(QStringLiteral("Your other devices"),
                                     QStringLiteral("account-devices-heading"), part));
    devicesLine_ = line(QStringLiteral("account-devices-line"), TextRole::Muted, part);
    layout->addWidget(devicesLine_);
    deviceRows_ = new QWidget(part);
    deviceLayout_ = new QVBoxLayout(deviceRows_);
    deviceLayout_->setContentsMargins(0, 0, 0, 0);
    deviceLayout_->setSpacing(0);
    layout->addWidget(deviceRows_);

    layout->addSpacing(8);
    signOut_ = makeButton(ButtonKind::Outlined, QStringLiteral("Sign out"),
                          QStringLiteral("account-sign-out"), part);
    connect(signOut_, &QPushButton::clicked, this, [this] {
        if (onSignOut_)
            onSignOut_();
    });
    layout->addWidget(signOut_, 0, Qt::AlignLeft);
    layout->addWidget(accountNote(
        QStringLiteral(
            "Signing out takes this desk offline until you sign in again. Its desk ID stays the same."),
        QStringLiteral("account-sign-out-note"), part));

    layout->addSpacing(8);
    layout->addWidget(
        accountHeading(QStringLiteral("Two-step sign-in"), QStringLiteral("account-two-step-heading"), part));
    twoStep_ = accountNote(QString(), QStringLiteral("account-two-step"), part);
    layout->addWidget(twoStep_);

    layout->addSpacing(8);
    delete_ = makeButton(ButtonKind::DangerOutlined, QStringLiteral("Delete account"),
                         QStringLiteral("account-delete"), part);
    connect(delete_, &QPushButton::clicked, this, [this] {
        if (onDelete_)
            onDelete_();
    });
    layout->addWidget(delete_, 0, Qt::AlignLeft);
    layout->addWidget(accountNote(QStringLiteral("Deletes this account and every desk signed in to it."),
                                  QStringLiteral("account-delete-note"), part));
    return part;
}

void AccountPanel::render() {
    const auto account = client_.account();
    signedOut_->setVisible(!account);
    signedIn_->setVisible(account.has_value());
    if (!account) {
        return;
    }
    email_->setText(account->email);
    setReaderName(*email_, QStringLiteral("Signed in as ") + account->email);
    const bool connecting = client_.connecting();
    signOut_->setEnabled(!connecting);
    delete_->setEnabled(!connecting);
    setSpacedIcon(signOut_, LineIcon::SignOut, corvane::palette().accent);
    setSpacedIcon(delete_, LineIcon::Trash, corvane::palette().danger);
    const QString twoStep = twoStepText(client_.accountState().twoStepEnabled, client_.webOrigin());
    twoStep_->setText(twoStep);
    setReaderName(*twoStep_, twoStep);
    renderDevices();
}

void AccountPanel::setWakeOnLan(WakeAccess access, RunAction run) {
    wake_ = std::move(access);
    run_ = std::move(run);
    shownDevices_.clear();
    render();
}

QString AccountPanel::devicesKey(const QList<AccountDevice>& devices) const {
    QString key = QStringLiteral("error:") + client_.accountState().accountError;
    const WakeFacts facts = accountWakeFacts(client_);
    for (const AccountDevice& device : devices) {
        key += QStringLiteral("|%1|%2|%3|%4|%5|%6")
                   .arg(device.deviceId, device.name, device.platform, device.status,
                        device.lastSeen.value_or(QString()))
                   .arg(wake_ && WakeDeskAction::shows(*wake_, facts, device));
    }
    return key;
}

void AccountPanel::renderDevices() {
    const QList<AccountDevice> devices = client_.otherAccountDevices();
    const QString key = devicesKey(devices);
    if (key == shownDevices_) {
        for (WakeDeskAction* action : wakeActions_) {
            const auto it = std::find_if(devices.begin(), devices.end(), [action](const AccountDevice& d) {
                return action->objectName() == QStringLiteral("wake-") + d.deviceId;
            });
            if (it != devices.end()) {
                action->render(accountWakeFacts(client_), *it);
            }
        }
        return;
    }
    shownDevices_ = key;
    wakeActions_.clear();
    const auto shownLine = devicesLine(client_.accountState().accountError, devices.isEmpty());
    devicesLine_->setObjectName(!client_.accountState().accountError.isEmpty()
                                    ? QStringLiteral("account-devices-error")
                                    : QStringLiteral("account-devices-empty"));
    devicesLine_->setText(shownLine.value_or(QString()));
    setReaderName(*devicesLine_, shownLine.value_or(QString()));
    devicesLine_->setVisible(shownLine.has_value());
    while (QLayoutItem* item = deviceLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    deviceRows_->setVisible(!shownLine);
    if (shownLine) {
        return;
    }
    const WakeFacts facts = accountWakeFacts(client_);
    for (const AccountDevice& device : devices) {
        deviceLayout_->addWidget(accountDeviceRow(device, devicePixelRatioF(), deviceRows_));
        if (wake_ && WakeDeskAction::shows(*wake_, facts, device)) {
            auto* action = new WakeDeskAction(*wake_, run_, device, {}, deviceRows_);
            action->setContentsMargins(22, 0, 0, 4);  // its icon under the row's text
            action->render(facts, device);
            deviceLayout_->addWidget(action);
            wakeActions_.append(action);
        }
    }
}

}  // namespace corvane::ui
