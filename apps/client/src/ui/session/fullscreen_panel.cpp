#include "ui/session/fullscreen_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "locale/language.h"
#include "theme/palette.h"
#include "ui/elements/reader_text.h"
#include "ui/elements/spaced_icon.h"
#include "ui/session/flow_row.h"
#include "ui/session/fullscreen_rules.h"
#include "ui/session/remote_keys.h"

namespace corvane::ui {

namespace {

QPushButton* panelButton(const QString& text, const QString& key, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(key);
    button->setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    setReaderName(*button, text);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

FullscreenPanel::FullscreenPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("fullscreen-controls"));
    setMaximumWidth(760);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 8);
    column->setSpacing(6);
    auto* row = new QWidget(this);
    auto* buttons = new FlowRow(8, 8, row);
    chat_ = panelButton(corvane::tr(QStringLiteral("Chat & files")), QStringLiteral("fullscreen-chat"), row);
    connect(chat_, &QPushButton::clicked, this, &FullscreenPanel::chatRequested);
    ctrlAltDel_ = panelButton(QStringLiteral("Ctrl+Alt+Del"), QStringLiteral("fullscreen-ctrl-alt-del"), row);
    ctrlAltDel_->setToolTip(ctrlAltDelTooltip());
    connect(ctrlAltDel_, &QPushButton::clicked, this, &FullscreenPanel::ctrlAltDelRequested);
    keyboard_ =
        panelButton(corvane::tr(QStringLiteral("Keyboard")), QStringLiteral("fullscreen-keyboard"), row);
    connect(keyboard_, &QPushButton::clicked, this, &FullscreenPanel::keyboardRequested);
    exit_ = panelButton(QStringLiteral("Exit fullscreen"), QStringLiteral("exit-fullscreen"), row);
    connect(exit_, &QPushButton::clicked, this, &FullscreenPanel::exitRequested);
    auto* end = panelButton(QStringLiteral("End session"), QStringLiteral("fullscreen-end-session"), row);
    connect(end, &QPushButton::clicked, this, &FullscreenPanel::endRequested);
    for (QPushButton* button : {chat_, ctrlAltDel_, keyboard_, exit_, end}) {
        buttons->addWidget(button);
    }
    column->addWidget(row);
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(10);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("fullscreen-toolbar-hint"));
    status_->setWordWrap(true);
    statusRow->addWidget(status_, 1);
    noticeLink_ = new QPushButton(this);
    noticeLink_->setObjectName(QStringLiteral("session-notice-action"));
    noticeLink_->setFlat(true);
    noticeLink_->setAutoDefault(false);
    connect(noticeLink_, &QPushButton::clicked, this, &FullscreenPanel::noticeActionRequested);
    statusRow->addWidget(noticeLink_);
    column->addLayout(statusRow);
}

void FullscreenPanel::show(bool control, const QString& chatName, const QString& notice,
                           const QString& noticeAction) {
    const Palette& p = corvane::palette();
    setSpacedIcon(chat_, LineIcon::Chat, p.textColor);
    setSpacedIcon(keyboard_, LineIcon::Keyboard, p.textColor);
    setSpacedIcon(exit_, LineIcon::ExitFullscreen, p.textColor);
    QColor fill = p.surfacePanel;
    fill.setAlphaF(0.97);
    setStyleSheet(
        QStringLiteral("#fullscreen-controls { background: %1; border: 1px solid %2; border-radius: 12px; }"
                       "QPushButton { color: %3; background: transparent; border: 1px solid %2;"
                       " border-radius: 8px; padding: 10px 14px; }"
                       "QPushButton:disabled { color: %4; }"
                       "QPushButton:focus { border: 2px solid %5; }"
                       "#fullscreen-end-session { background: #C81E3F; color: white; border: none;"
                       " padding: 12px 16px; }"
                       "#fullscreen-end-session:focus { border: 2px solid %5; }"
                       "#fullscreen-toolbar-hint, #session-notice { color: %4; font-size: 13px; }"
                       "#session-notice-action { color: %6; border: none; padding: 0; font-size: 13px;"
                       " font-weight: 600; text-decoration: underline; }")
            .arg(fill.name(QColor::HexArgb), p.surfaceBorder.name(), p.textColor.name(), p.muted.name(),
                 p.cream.name(), p.accent.name()));
    setReaderName(*chat_, chatName);
    ctrlAltDel_->setEnabled(control);
    keyboard_->setEnabled(control);
    const QString key =
        notice.isEmpty() ? QStringLiteral("fullscreen-toolbar-hint") : QStringLiteral("session-notice");
    if (status_->objectName() != key) {
        status_->setObjectName(key);
        status_->style()->unpolish(status_);
        status_->style()->polish(status_);
    }
    const QString text = notice.isEmpty() ? fullscreenToolbarHint() : notice;
    status_->setText(text);
    setReaderName(*status_, text);
    noticeLink_->setVisible(!notice.isEmpty() && !noticeAction.isEmpty());
    noticeLink_->setText(noticeAction);
    setReaderName(*noticeLink_, noticeAction);
}

int FullscreenPanel::oneRowWidth() const {
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    int width = 2 * 12;
    int count = 0;
    for (QPushButton* button : buttons) {
        if (button->objectName() != QLatin1String("session-notice-action")) {
            width += button->sizeHint().width();
            ++count;
        }
    }
    return width + 8 * std::max(0, count - 1);
}

void FullscreenPanel::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    emit entered();
}

void FullscreenPanel::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    emit left();
}

}  // namespace corvane::ui
