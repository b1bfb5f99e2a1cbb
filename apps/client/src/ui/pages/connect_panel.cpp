#include "ui/pages/connect_panel.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "locale/language.h"
#include "ui/elements/countdown_text.h"
#include "ui/elements/desk_id_input.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/elements/text_field.h"
#include "ui/pages/panel_label.h"

namespace corvane::ui {

namespace {

QPushButton* segment(const QString& key, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(key);
    button->setCheckable(true);
    button->setProperty("segment", true);
    setTextRole(*button, TextRole::Text);
    return button;
}

std::optional<LineIcon> statusIconShape(StatusIcon icon) {
    switch (icon) {
        case StatusIcon::Key:
            return LineIcon::Key;
        case StatusIcon::ShieldTick:
            return LineIcon::VerifiedUser;
        case StatusIcon::PadlockClock:
            return LineIcon::PadlockClock;
        case StatusIcon::ShieldCrossed:
            return LineIcon::ShieldCrossed;
        case StatusIcon::None:
            break;
    }
    return std::nullopt;
}

}  // namespace

ConnectPanel::ConnectPanel(QWidget* parent) : Card(QStringLiteral("connect-panel"), parent) {
    label_ = panelLabel(QStringLiteral("connect-label"), this);
    body()->addWidget(label_);
    field_ = new TextField(QStringLiteral("connect-target"), QString(), this);
    field_->edit().setInputMethodHints(Qt::ImhDigitsOnly);
    new DeskIdInputFormatter(field_->edit());
    connect(&field_->edit(), &QLineEdit::textEdited, this, &ConnectPanel::edited);
    connect(&field_->edit(), &QLineEdit::returnPressed, this,
            [this] { emit submitted(field_->edit().text()); });
    body()->addWidget(field_);

    auto* modes = new QHBoxLayout;
    modes->setSpacing(0);
    attended_ = segment(QStringLiteral("mode-attended"), this);
    unattended_ = segment(QStringLiteral("mode-unattended"), this);
    auto* group = new QButtonGroup(this);
    group->addButton(attended_, 0);
    group->addButton(unattended_, 1);
    attended_->setChecked(true);
    // Toggled, not clicked: a screen reader's toggle action turns a segment on without a click.
    for (QPushButton* choice : {attended_, unattended_}) {
        connect(choice, &QPushButton::toggled, this, [this, choice](bool on) {
            if (on) {
                emit modeChosen(choice == unattended_);
            }
        });
    }
    modes->addWidget(attended_);
    modes->addWidget(unattended_);
    modes->addStretch();
    body()->addLayout(modes);

    explanation_ = new QLabel(this);
    explanation_->setObjectName(QStringLiteral("connect-mode-note"));
    explanation_->setWordWrap(true);
    setTextRole(*explanation_, TextRole::Muted);
    body()->addWidget(explanation_);

    connect_ = makeButton(ButtonKind::Filled, QString(), QStringLiteral("connect-button"), this);
    connect(connect_, &QPushButton::clicked, this, [this] { emit submitted(field_->edit().text()); });
    body()->addWidget(connect_, 0, Qt::AlignLeft);

    updateReason_ = new QLabel(
        QStringLiteral("Update Corvane first: this version can no longer connect or accept requests."), this);
    updateReason_->setObjectName(QStringLiteral("connect-update-reason"));
    updateReason_->setWordWrap(true);
    setTextRole(*updateReason_, TextRole::Warning);
    body()->addWidget(updateReason_);

    statusRow_ = new QWidget(this);
    auto* statusLine = new QHBoxLayout(statusRow_);
    statusLine->setContentsMargins(0, 0, 0, 0);
    statusLine->setSpacing(8);
    statusIcon_ = new QLabel(statusRow_);
    statusIcon_->setObjectName(QStringLiteral("connect-status-icon"));
    statusLine->addWidget(statusIcon_, 0, Qt::AlignTop);
    status_ = new QLabel(statusRow_);
    status_->setObjectName(QStringLiteral("connect-status"));
    status_->setWordWrap(true);
    setTextRole(*status_, TextRole::Muted);
    statusLine->addWidget(status_, 1);
    body()->addWidget(statusRow_);
    wait_ = new CountdownText(
        QStringLiteral("connect-wait"), QDateTime(), [](std::chrono::milliseconds) { return QString(); },
        this, &QDateTime::currentDateTime, 2);
    setTextRole(*wait_, TextRole::Warning);
    body()->addWidget(wait_);

    wakeSlot_ = body()->count();
    download_ =
        makeButton(ButtonKind::Text, QStringLiteral("Download"), QStringLiteral("connect-download"), this);
    connect(download_, &QPushButton::clicked, this, &ConnectPanel::download);
    body()->addWidget(download_, 0, Qt::AlignLeft);

    requestCountdown_ =
        new CountdownText(QStringLiteral("request-countdown"), QDateTime(), requestCountdownText, this);
    setTextRole(*requestCountdown_, TextRole::Muted);
    body()->addWidget(requestCountdown_);
    cancel_ = makeButton(ButtonKind::Text, QString(), QStringLiteral("cancel-request"), this);
    connect(cancel_, &QPushButton::clicked, this, &ConnectPanel::cancelRequest);
    body()->addWidget(cancel_, 0, Qt::AlignLeft);
    // Lines that come and go leave the rest in place.
    body()->addStretch();
    retranslate();
}

void ConnectPanel::placeWakeHelp(QWidget* help) {
    body()->insertWidget(wakeSlot_, help);
}

void ConnectPanel::retranslate() {
    setPanelLabelText(*label_, corvane::tr(QStringLiteral("CONNECT TO A DESK")));
    field_->setHint(corvane::tr(QStringLiteral("Enter 9-digit desk ID")));
    attended_->setText(corvane::tr(QStringLiteral("Attended")));
    setReaderName(*attended_, attended_->text());
    unattended_->setText(corvane::tr(QStringLiteral("Unattended")));
    setReaderName(*unattended_, unattended_->text());
    setButtonText(*cancel_, corvane::tr(QStringLiteral("Cancel request")));
    explanation_->setText(modeExplanation(unattendedShown_));
    setButtonText(*connect_, connectLabel(unattendedShown_));
}

void ConnectPanel::render(const HubView& hub, const ConnectInput& input, const std::optional<QString>& error,
                          WaitText waitText) {
    // A new error takes the focus to the field it is about, wherever the submit came from.
    const bool newError = error.has_value() && error != field_->error();
    field_->setError(error);
    if (newError) {
        field_->edit().setFocus(Qt::OtherFocusReason);
    }
    unattendedShown_ = input.unattended;
    {
        const QSignalBlocker quietAttended(attended_);
        const QSignalBlocker quietUnattended(unattended_);
        (input.unattended ? unattended_ : attended_)->setChecked(true);
    }
    for (QPushButton* choice : {attended_, unattended_}) {
        choice->setEnabled(!hub.hasSession);
        setTextRole(*choice, choice->isChecked() ? TextRole::OnAccent : TextRole::Text);
    }
    explanation_->setText(modeExplanation(input.unattended));
    setButtonText(*connect_, connectLabel(input.unattended));
    connect_->setEnabled(connectEnabled(hub, input));
    updateReason_->setVisible(hub.updateRequired);
    renderStatus(hub, input, std::move(waitText));
    download_->setVisible(showsDownload(hub, input.typed));
    const bool counting = showsRequestCountdown(hub);
    requestCountdown_->setVisible(counting);
    // A countdown no one sees stops: a reader would hear of every second it counted.
    requestCountdown_->setDeadline(counting ? *hub.requestDeadline : QDateTime());
    cancel_->setVisible(showsCancelRequest(hub));
}

void ConnectPanel::renderStatus(const HubView& hub, const ConnectInput& input, WaitText waitText) {
    const auto wait = connectWait(hub, input);
    const bool waiting = wait.has_value() && !hub.host;
    wait_->setVisible(waiting);
    statusRow_->setVisible(!waiting);
    if (waiting) {
        wait_->setFormat([waitText = std::move(waitText)](std::chrono::milliseconds) { return waitText(); });
        wait_->setDeadline(*wait);
        return;
    }
    const StatusRow row = connectStatus(hub, input.typed);
    if (status_->text() != row.text) {
        status_->setText(row.text);
        // Announced as a live region.
        QAccessibleEvent event(status_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    setTextRole(*status_, row.role);
    renderStatusIcon(row);
}

void ConnectPanel::renderStatusIcon(const StatusRow& row) {
    statusIcon_->setVisible(row.icon != StatusIcon::None);
    statusIcon_->setProperty("statusIcon", static_cast<int>(row.icon));
    const std::optional<LineIcon> drawn = statusIconShape(row.icon);
    if (drawn) {
        const int size = status_->fontMetrics().height();
        statusIcon_->setPixmap(
            lineIconPixmap(*drawn, roleColour(corvane::palette(), row.role), size, devicePixelRatioF()));
    }
}

}  // namespace corvane::ui
