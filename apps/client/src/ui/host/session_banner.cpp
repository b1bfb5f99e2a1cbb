#include "ui/host/session_banner.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "desk/desk_client.h"
#include "locale/language.h"
#include "session/capabilities.h"
#include "session/host_session.h"
#include "session/session_record.h"
#include "theme/palette.h"
#include "ui/elements/dialog_card.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/host/banner_rules.h"
#include "ui/host/confirm_widening.h"
#include "ui/host/host_style.h"
#include "ui/host/host_texts.h"
#include "ui/host/inactivity_banner.h"
#include "ui/session/flow_row.h"

namespace corvane::ui {

namespace {

constexpr int kNoticeLineHeight = 17;
constexpr int kChipSpacing = 6;

QString sessionIdText(const DeskClient& client) {
    return client.session() ? textOf(*client.session(), "id") : QString();
}

QString hostSummary(const DeskClient& client, bool controlGranted) {
    const std::optional<rtc::ConnectionRoute> route = client.route();
    return hostBannerSummary(client.hostAuthorized(), controlGranted, client.peerName(),
                             route ? std::optional<QString>(route->label()) : std::nullopt,
                             client.sessionUnattended());
}

QCoro::Task<> endSession(QPointer<DeskClient> client, QString reason) {
    if (client) {
        co_await client->end(reason);
    }
}

QCoro::Task<> sendClipboardOf(QPointer<DeskClient> client) {
    if (client) {
        client->sendClipboard();
    }
    co_return;
}

QCoro::Task<> changePermission(QPointer<DeskClient> client, QString capability, bool on, QString sessionId) {
    if (client) {
        co_await client->setPermission(capability, on, sessionId);
    }
}

QCoro::Task<> askAndChange(QPointer<QWidget> parent, QPointer<DeskClient> client, RunAction run,
                           QString capability, QString sessionId) {
    if (!client) {
        co_return;
    }
    const bool audio = capability == QLatin1String("audio.listen");
    const QString label = capabilityLabel(capability);
    const QString title = QStringLiteral("Allow %1 for %2?").arg(label.toLower(), client->peerName());
    const QString message =
        audio ? QStringLiteral(
                    "They hear what this computer plays. Only this computer's sound is sent, never the "
                    "microphone. Your desktop may show Corvane as recording sound until the session ends.")
              : capabilityExplanation(capability);
    const bool confirmed = co_await confirmWidening(parent, *client, message, title, audio);
    if (!confirmed || !client) {
        co_return;
    }
    run([client, capability, sessionId] { return changePermission(client, capability, true, sessionId); });
}

}  // namespace

SessionBanner::SessionBanner(DeskClient& client, RunAction run, QWidget* parent)
    : QFrame(parent), client_(&client), run_(std::move(run)) {
    setObjectName(QStringLiteral("session-banner-bar"));
    auto* layout = new QVBoxLayout(this);
    // Slim, so the remote screen under it keeps the height.
    layout->setContentsMargins(12, 4, 12, 4);
    layout->setSpacing(6);

    auto* top = new QHBoxLayout;
    icon_ = new QLabel(this);
    top->addWidget(icon_);
    // The summary with control flipped lies hidden under the shown one and keeps its room, so the
    // banner keeps its height when control is allowed or taken back.
    auto* summaryBox = new QWidget(this);
    auto* summaryCell = new QGridLayout(summaryBox);
    summaryCell->setContentsMargins(0, 0, 0, 0);
    summary_ = new QLabel(summaryBox);
    summary_->setObjectName(QStringLiteral("session-banner"));
    summary_->setWordWrap(true);
    summary_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    summaryTwin_ = new QLabel(summaryBox);
    summaryTwin_->setObjectName(QStringLiteral("session-banner-twin"));
    summaryTwin_->setWordWrap(true);
    QSizePolicy keepRoom = summaryTwin_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    summaryTwin_->setSizePolicy(keepRoom);
    summaryTwin_->hide();
    summaryCell->addWidget(summaryTwin_, 0, 0);
    summaryCell->addWidget(summary_, 0, 0);
    top->addWidget(summaryBox, 1);
    stop_ = new QPushButton(this);
    stop_->setObjectName(QStringLiteral("session-stop"));
    stop_->setProperty("danger", true);
    connect(stop_, &QPushButton::clicked, this, [this] {
        const QString reason =
            client_->host() ? QStringLiteral("host_stopped") : QStringLiteral("controller_stopped");
        run_([client = QPointer<DeskClient>(client_.data()), reason] { return endSession(client, reason); });
    });
    top->addWidget(stop_, 0, Qt::AlignTop);
    layout->addLayout(top);

    chips_ = new QWidget(this);
    chips_->setObjectName(QStringLiteral("permission-chips"));
    // The chips never widen the window: a narrow one shows the Permissions button instead.
    chips_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Chips that do not fit one row wrap onto the next, each with its whole label.
    chipsLayout_ = new FlowRow(kChipSpacing, kChipSpacing, chips_, Qt::AlignLeft);
    layout->addWidget(chips_);

    hint_ = new QLabel(heldWideningHint(), this);
    hint_->setObjectName(QStringLiteral("widen-refused"));
    hint_->setWordWrap(true);
    setHostTextRole(hint_, HostTextRole::Warning);
    QFont small = hint_->font();
    small.setPixelSize(13);
    hint_->setFont(small);
    layout->addWidget(hint_);

    actions_ = new QWidget(this);
    actions_->setObjectName(QStringLiteral("banner-actions"));
    auto* actionsLayout = new QHBoxLayout(actions_);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    permissions_ = new QPushButton(corvane::tr(QStringLiteral("Permissions")), actions_);
    permissions_->setObjectName(QStringLiteral("permissions-open"));
    setReaderName(*permissions_, permissions_->text());
    connect(permissions_, &QPushButton::clicked, this, &SessionBanner::openPermissions);
    actionsLayout->addWidget(permissions_);
    sendClipboard_ = new QPushButton(corvane::tr(QStringLiteral("Send clipboard")), actions_);
    sendClipboard_->setObjectName(QStringLiteral("send-clipboard"));
    setReaderName(*sendClipboard_, sendClipboard_->text());
    connect(sendClipboard_, &QPushButton::clicked, this, [this] {
        run_([client = QPointer<DeskClient>(client_.data())] { return sendClipboardOf(client); });
    });
    actionsLayout->addWidget(sendClipboard_);
    trust_ = new QPushButton(actions_);
    connect(trust_, &QPushButton::clicked, this, &SessionBanner::trust);
    actionsLayout->addWidget(trust_);
    actionsLayout->addStretch();
    layout->addWidget(actions_);

    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("banner-notice"));
    notice_->setWordWrap(true);
    notice_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setHostTextRole(notice_, HostTextRole::Muted);
    QFont noticeFont = notice_->font();
    noticeFont.setPixelSize(13);
    notice_->setFont(noticeFont);
    layout->addWidget(notice_);

    inactivity_ = new InactivityBanner(*client_, this);
    layout->addWidget(inactivity_);

    clientLink_ = connect(client_.data(), &DeskClient::changed, this, &SessionBanner::rebuild);
    rebuild();
}

void SessionBanner::setClient(DeskClient& client) {
    if (client_ == &client) {
        return;
    }
    disconnect(clientLink_);
    client_ = &client;
    clientLink_ = connect(client_.data(), &DeskClient::changed, this, &SessionBanner::rebuild);
    inactivity_->setClient(client);
    rebuild();
}

void SessionBanner::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (narrowWidth(event->size().width()) != wasNarrow_) {
        rebuild();
    }
}

void SessionBanner::rebuild() {
    if (client_ == nullptr) {
        return;
    }
    const Palette& p = corvane::palette();
    const bool host = client_->host();
    const bool narrow = narrowWidth(width());
    wasNarrow_ = narrow;
    setVisible(client_->active() && !client_->ending());
    setStyleSheet(
        hostSheet(p, host ? p.hostTint : p.sessionTint, QStringLiteral("QFrame#session-banner-bar")));
    icon_->setPixmap(lineIconPixmap(host ? LineIcon::ScreenShare : LineIcon::Television,
                                    host ? p.warningColor : p.accent, 24, devicePixelRatioF()));

    const bool controlGranted = client_->capabilities().contains(kControlCapability);
    if (host) {
        const QString shown = hostSummary(*client_, controlGranted);
        summary_->setText(shown);
        setReaderName(*summary_, shown);
        const QString twin = hostSummary(*client_, !controlGranted);
        summaryTwin_->setText(twin);
        setReaderName(*summaryTwin_, twin);
    } else {
        // The picture's quality changes with every reading: a reader hears the status line alone.
        summary_->setText(client_->controllerSummary());
        setReaderName(*summary_, client_->controllerStatusLine());
        summaryTwin_->setText(summary_->text());
        setReaderName(*summaryTwin_, client_->controllerStatusLine());
    }
    stop_->setText(stopButtonText(host, narrow));
    stop_->setToolTip(stopButtonTooltip(host));
    setReaderName(*stop_, stopButtonTooltip(host));

    const QStringList choices = client_->hostAuthorized() ? client_->hostPermissionChoices() : QStringList();
    rebuildChips(narrow);
    const bool held = client_->holdsSession();
    hint_->setVisible(showsHeldHint(host, held, !choices.isEmpty(), client_->canEnroll()));

    const bool permissionsShown = narrow && !choices.isEmpty();
    permissions_->setVisible(permissionsShown);
    const bool clipboardFromHere = client_->clipboardDirection(true);
    const bool clipboardShown =
        host && (choices.contains(QStringLiteral("clipboard.read")) || clipboardFromHere);
    sendClipboard_->setVisible(clipboardShown);
    sendClipboard_->setEnabled(clipboardFromHere);
    const TrustButton trusting =
        host ? trustButton(client_->canEnroll(), client_->enrollInProgress(), client_->peerTrusted(),
                           !client_->sessionUnattended(), held)
             : TrustButton{};
    trust_->setVisible(trusting.shown);
    trust_->setObjectName(trusting.key);
    trust_->setText(trusting.text);
    setReaderName(*trust_, trusting.text);
    trust_->setEnabled(trusting.enabled);
    // From what is wanted, not from the buttons: a hidden row hides them all.
    actions_->setVisible(permissionsShown || clipboardShown || trusting.shown);

    if (host) {
        const HostNoticeFacts facts = hostNoticeFacts(*client_);
        const QStringList notices = hostBannerNotices(facts);
        const int lines = hostNoticeLines(facts, narrow);
        notice_->setFixedHeight(lines * kNoticeLineHeight);
        const QString first = notices.isEmpty() ? QString() : notices.first();
        notice_->setText(first);
        notice_->setToolTip(notices.join(QLatin1Char('\n')));
        setReaderName(*notice_, first);
        notice_->setVisible(true);
    } else {
        notice_->setVisible(false);
    }
}

void SessionBanner::rebuildChips(bool narrow) {
    const QStringList choices = client_->hostAuthorized() ? client_->hostPermissionChoices() : QStringList();
    const QList<PermissionChip> chips = permissionChips(
        choices, client_->capabilities(), client_->holdsSession(), client_->audioOnlyAtAccept());
    chips_->setVisible(!narrow && !choices.isEmpty());
    // The same capabilities keep the same buttons: the keyboard's focus stays on its chip through
    // every refresh, and a reader hears only of what changed.
    if (!sameCapabilities(chips, shownChips_)) {
        qDeleteAll(chipButtons_);
        chipButtons_.clear();
        for (const PermissionChip& chip : chips) {
            auto* button = new QToolButton(chips_);
            button->setObjectName(QStringLiteral("permission-") + chip.capability);
            button->setProperty("chip", true);
            button->setCheckable(true);
            connect(button, &QToolButton::clicked, this,
                    [this, capability = chip.capability] { pressChip(capability); });
            chipsLayout_->addWidget(button);
            button->show();
            chipButtons_ << button;
        }
    }
    shownChips_ = chips;
    for (qsizetype i = 0; i < chips.size(); ++i) {
        const PermissionChip& chip = chips[i];
        QToolButton* button = chipButtons_[i];
        button->setChecked(chip.on);
        button->setText((chip.on ? QStringLiteral("\u2713 ") : QStringLiteral("\u2013 ")) + chip.label);
        setReaderName(*button, chip.accessibleName);
        button->setToolTip(chip.tooltip);
        button->setEnabled(chip.enabled);
    }
}

void SessionBanner::pressChip(const QString& capability) {
    const auto chip =
        std::find_if(shownChips_.cbegin(), shownChips_.cend(),
                     [&](const PermissionChip& shown) { return shown.capability == capability; });
    if (chip == shownChips_.cend()) {
        return;
    }
    const bool on = chip->on;
    // The press flipped the button; it shows the grant until the grant itself changes.
    chipButtons_[chip - shownChips_.cbegin()]->setChecked(on);
    if (chip->switchable) {
        toggle(capability, !on);
    }
}

void SessionBanner::toggle(const QString& capability, bool on) {
    const QString id = sessionIdText(*client_);
    QPointer<DeskClient> client(client_.data());
    if (!on) {
        run_([client, capability, id] { return changePermission(client, capability, false, id); });
        return;
    }
    RunAction run = run_;
    run_([parent = QPointer<QWidget>(window()), client, run, capability, id] {
        return askAndChange(parent, client, run, capability, id);
    });
}

void SessionBanner::trust() {
    const QString id = sessionIdText(*client_);
    QPointer<DeskClient> client(client_.data());
    RunAction run = run_;
    run_([parent = QPointer<QWidget>(window()), client, run, id]() -> QCoro::Task<> {
        if (!client) {
            co_return;
        }
        const QString title = QStringLiteral("Trust %1 for unattended access?").arg(client->peerName());
        const bool confirmed = co_await confirmWidening(
            parent, *client,
            QStringLiteral("You compare a fingerprint next, then choose what it may do. A trusted device can "
                           "later open this desk with nobody here to approve."),
            title, false, QStringLiteral("Continue"));
        if (!confirmed || !client || sessionIdText(*client) != id) {
            co_return;
        }
        run([client]() -> QCoro::Task<> {
            if (client) {
                co_await client->startEnroll();
            }
        });
    });
}

void SessionBanner::openPermissions() {
    auto* sheet = new QDialog(window());
    frameAsCard(*sheet);
    sheet->setObjectName(QStringLiteral("permissions-sheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    const Palette& p = corvane::palette();
    sheet->setStyleSheet(hostSheet(p, p.surfacePanel, QStringLiteral("QDialog#permissions-sheet")));
    auto* layout = new QVBoxLayout(sheet);
    auto* heading = new QHBoxLayout;
    auto* title = dialogTitle(
        corvane::tr(QStringLiteral("What {name} may use"), {{QStringLiteral("name"), client_->peerName()}}),
        sheet);
    heading->addWidget(title, 1);
    auto* close = new QPushButton(corvane::tr(QStringLiteral("Close permissions")), sheet);
    close->setObjectName(QStringLiteral("permissions-close"));
    setReaderName(*close, close->text());
    connect(close, &QPushButton::clicked, sheet, &QDialog::close);
    heading->addWidget(close);
    layout->addLayout(heading);
    auto* switches = new QVBoxLayout;
    layout->addLayout(switches);
    // Rebuilt on every change of the client; closes itself once the session no longer qualifies.
    auto fill = [this, sheet, switches] {
        const QStringList choices =
            client_->active() && client_->hostAuthorized() ? client_->hostPermissionChoices() : QStringList();
        if (choices.isEmpty()) {
            QMetaObject::invokeMethod(sheet, &QDialog::close, Qt::QueuedConnection);
            return;
        }
        while (QLayoutItem* item = switches->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (client_->holdsSession()) {
            auto* hint = new QLabel(heldWideningHint(), sheet);
            hint->setWordWrap(true);
            setHostTextRole(hint, HostTextRole::Warning);
            switches->addWidget(hint);
        }
        for (const PermissionChip& chip : permissionChips(
                 choices, client_->capabilities(), client_->holdsSession(), client_->audioOnlyAtAccept())) {
            auto* box = new QCheckBox(chip.label, sheet);
            box->setObjectName(QStringLiteral("permission-") + chip.capability);
            setReaderName(*box, chip.accessibleName);
            box->setChecked(chip.on);
            box->setEnabled(chip.enabled);
            switches->addWidget(box);
            if (!chip.switchable) {
                auto* subtitle = new QLabel(chip.tooltip, sheet);
                subtitle->setWordWrap(true);
                setHostTextRole(subtitle, HostTextRole::Muted);
                switches->addWidget(subtitle);
                continue;
            }
            const QString capability = chip.capability;
            connect(box, &QCheckBox::toggled, this, [this, capability](bool on) { toggle(capability, on); });
        }
    };
    connect(client_.data(), &DeskClient::changed, sheet, fill);
    fill();
    sheet->open();
}

}  // namespace corvane::ui
