#include "ui/session/session_toolbar.h"

#include <QActionGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "desk/desk_client.h"
#include "locale/language.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_role.h"
#include "ui/elements/menu_button.h"
#include "ui/elements/spaced_icon.h"
#include "ui/session/flow_row.h"

namespace corvane::ui {
namespace {

constexpr int kButtonSpacing = 12;
constexpr int kRowSpacing = 8;
constexpr int kStatusGap = 10;
// Room a button needs around its text: padding, border, icon with its gap, and the style's own
// 4 px after the icon.
constexpr int kButtonChrome = 2 * 12 + 2 + kSpacedIconSide + kSpacedIconGap + 4;

QString minimizeText() {
    return QStringLiteral("Minimize Corvane on the remote");
}

QPushButton* button(const QString& key, QWidget* parent) {
    auto* result = new QPushButton(parent);
    result->setObjectName(key);
    return result;
}

// A button keeps the width of the widest text it can show, so the row does not jump.
void keepWidth(QAbstractButton* target, const QStringList& texts) {
    int widest = 0;
    for (const QString& text : texts) {
        widest = std::max(widest, target->fontMetrics().horizontalAdvance(text));
    }
    target->setMinimumWidth(widest + kButtonChrome);
}

void setText(QAbstractButton* target, const QString& text) {
    // A single "&" would mark a shortcut letter and vanish ("Chat & files").
    target->setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    target->setAccessibleName(text);
}

void apply(QWidget* control, const ControlState& state) {
    control->setVisible(state.shown);
    control->setEnabled(state.enabled);
}

QCoro::Task<> actNow(std::function<void(ToolbarAction, const QString&)> act, ToolbarAction action,
                     QString mode) {
    if (act) {
        act(action, mode);
    }
    co_return;
}

}  // namespace

SessionToolbar::SessionToolbar(DeskClient& client, RunAction run, QWidget* parent)
    : SessionToolbar(toolbarPortOf(client), std::move(run), parent) {
    clientLink_ = connect(&client, &DeskClient::changed, this, &SessionToolbar::refresh);
}

SessionToolbar::SessionToolbar(ToolbarPort port, RunAction run, QWidget* parent)
    : QWidget(parent), port_(std::move(port)), run_(std::move(run)) {
    noticeTimer_.setSingleShot(true);
    connect(&noticeTimer_, &QTimer::timeout, this, &SessionToolbar::clearNotice);
    build();
    refresh();
}

void SessionToolbar::setClient(DeskClient& client) {
    disconnect(clientLink_);
    port_ = toolbarPortOf(client);
    clientLink_ = connect(&client, &DeskClient::changed, this, &SessionToolbar::refresh);
    clearNotice();
    refresh();
}

void SessionToolbar::build() {
    setObjectName(QStringLiteral("session-toolbar"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 8);
    column->setSpacing(6);

    auto* row = new QWidget(this);
    buttons_ = new FlowRow(kButtonSpacing, kRowSpacing, row);
    column->addWidget(row);

    role_ = new QLabel(row);
    role_->setObjectName(QStringLiteral("toolbar-role"));
    buttons_->addWidget(role_);

    chat_ = button(QStringLiteral("chat-files"), row);
    connect(chat_, &QPushButton::clicked, this, &SessionToolbar::chatRequested);
    buttons_->addWidget(chat_);
    chatBadge_ = new QLabel(chat_);
    chatBadge_->setObjectName(QStringLiteral("chat-badge"));
    chatBadge_->setProperty("badge", true);
    setTextRole(*chatBadge_, TextRole::OnAccent);
    // The button's own name tells screen readers what waits.
    chatBadge_->setAccessibleName(QString());
    chatBadge_->hide();

    keyboard_ = button(QStringLiteral("toolbar-keyboard"), row);
    connect(keyboard_, &QPushButton::clicked, this, &SessionToolbar::keyboardRequested);
    buttons_->addWidget(keyboard_);

    releaseKeys_ = button(QStringLiteral("toolbar-release-keys"), row);
    connect(releaseKeys_, &QPushButton::clicked, this, [this] { port_.releaseKeys(); });
    buttons_->addWidget(releaseKeys_);

    minimizeHost_ = new QToolButton(row);
    minimizeHost_->setObjectName(QStringLiteral("toolbar-minimize-host"));
    connect(minimizeHost_, &QToolButton::clicked, this, [this] { request(ToolbarAction::MinimizeHost); });
    buttons_->addWidget(minimizeHost_);

    clipboard_ = new MenuButton(row);
    clipboard_->setObjectName(QStringLiteral("clipboard-menu"));
    clipboard_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    clipboardMenu_ = new QMenu(clipboard_);
    sendClipboard_ = clipboardMenu_->addAction(QString());
    sendClipboard_->setObjectName(QStringLiteral("toolbar-send-clipboard"));
    getClipboard_ = clipboardMenu_->addAction(QString());
    getClipboard_->setObjectName(QStringLiteral("toolbar-get-clipboard"));
    connect(sendClipboard_, &QAction::triggered, this, [this] { request(ToolbarAction::SendClipboard); });
    connect(getClipboard_, &QAction::triggered, this, [this] { request(ToolbarAction::GetClipboard); });
    clipboard_->setMenu(clipboardMenu_);
    buttons_->addWidget(clipboard_);

    sound_ = button(QStringLiteral("toolbar-audio"), row);
    // Received sound is muted or heard again; before any, the host is asked for it.
    connect(sound_, &QPushButton::clicked, this, [this] {
        request(facts().listening ? ToolbarAction::ToggleSound : ToolbarAction::RequestSound);
    });
    buttons_->addWidget(sound_);

    actualSizeButton_ = button(QStringLiteral("actual-size"), row);
    connect(actualSizeButton_, &QPushButton::clicked, this, [this] {
        setActualSize(!actualSize_);
        emit actualSizeToggled(actualSize_);
    });
    buttons_->addWidget(actualSizeButton_);

    fullscreen_ = button(QStringLiteral("fullscreen"), row);
    connect(fullscreen_, &QPushButton::clicked, this, &SessionToolbar::fullscreenRequested);
    buttons_->addWidget(fullscreen_);

    screenshot_ = button(QStringLiteral("toolbar-screenshot"), row);
    connect(screenshot_, &QPushButton::clicked, this, &SessionToolbar::screenshotRequested);
    buttons_->addWidget(screenshot_);

    statusRow_ = new QWidget(this);
    auto* statusLine = new QHBoxLayout(statusRow_);
    statusLine->setContentsMargins(0, 0, 0, 0);
    statusLine->setSpacing(kStatusGap);
    status_ = new QLabel(statusRow_);
    status_->setObjectName(QStringLiteral("toolbar-status"));
    status_->setMinimumWidth(0);
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusLine->addWidget(status_, 1);
    noticeLink_ = new QPushButton(statusRow_);
    noticeLink_->setObjectName(QStringLiteral("session-notice-action"));
    noticeLink_->setFlat(true);
    noticeLink_->setCursor(Qt::PointingHandCursor);
    connect(noticeLink_, &QPushButton::clicked, this, [this] {
        const std::function<void()> action = noticeAction_;
        clearNotice();
        if (action) {
            action();
        }
    });
    statusLine->addWidget(noticeLink_);
    quality_ = new MenuButton(statusRow_);
    quality_->setObjectName(QStringLiteral("quality-menu"));
    qualityMenu_ = new QMenu(quality_);
    auto* modes = new QActionGroup(qualityMenu_);
    for (const QString& mode : qualityModes()) {
        QAction* item = qualityMenu_->addAction(qualityItemText(mode));
        item->setObjectName(QStringLiteral("quality-") + mode);
        item->setCheckable(true);
        modes->addAction(item);
        connect(item, &QAction::triggered, this, [this, mode] { request(ToolbarAction::QualityMode, mode); });
    }
    quality_->setMenu(qualityMenu_);
    statusLine->addWidget(quality_);
    column->addWidget(statusRow_);
    applyStyle();
}

void SessionToolbar::applyStyle() {
    const Palette& colours = corvane::palette();
    styledWith_ = &colours;
    // An open menu is a window of its own, which the main window's palette does not reach.
    for (QMenu* menu : {clipboardMenu_, qualityMenu_}) {
        menu->setPalette(appColors(colours));
    }
    const QColor ink = colours.textColor;
    setSpacedIcon(chat_, LineIcon::Chat, ink);
    setSpacedIcon(keyboard_, LineIcon::Keyboard, ink);
    setSpacedIcon(releaseKeys_, LineIcon::ReleaseKeys, ink);
    setSpacedIcon(clipboard_, LineIcon::Clipboard, ink);
    sendClipboard_->setIcon(lineIcon(LineIcon::ClipboardSend, ink));
    getClipboard_->setIcon(lineIcon(LineIcon::ClipboardGet, ink));
    setSpacedIcon(actualSizeButton_, LineIcon::ActualSize, ink);
    setSpacedIcon(fullscreen_, LineIcon::Fullscreen, ink);
    setSpacedIcon(screenshot_, LineIcon::Camera, ink);
    setStyleSheet(
        QStringLiteral(
            "#session-toolbar { background: %1; border-top: 1px solid %2; }"
            "QPushButton, QToolButton { color: %3; background: transparent; border: 1px solid %2;"
            " border-radius: 8px; padding: 6px 12px; }"
            "QPushButton:disabled, QToolButton:disabled { color: %4; }"
            "QPushButton:focus, QToolButton:focus { border: 2px solid %6; }"
            "QToolButton::menu-indicator { image: none; width: 0; }"
            "#toolbar-role { color: %3; border: 1px solid %2; border-radius: 14px; padding: 6px 12px; }"
            "#toolbar-status, #session-notice, #keyboard-hint { color: %4; font-size: 13pt; }"
            "#session-notice-action { color: %5; border: none; padding: 0; font-size: 13pt;"
            " font-weight: 600; text-decoration: underline; }"
            "#quality-menu { color: %5; border: none; padding: 0; font-size: 13pt; font-weight: 600; }")
            .arg(colours.surfacePanel.name(), colours.surfaceBorder.name(), colours.textColor.name(),
                 colours.muted.name(), colours.accent.name(), colours.cream.name()));
}

void SessionToolbar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) {
        if (styledWith_ != &corvane::palette()) {
            applyStyle();
        }
        refresh();
    }
}

ToolbarFacts SessionToolbar::facts() const {
    ToolbarFacts facts = port_.facts();
    facts.actualSize = actualSize_;
    facts.screenshotsOffered = screenshotsOffered_;
    facts.notice = notice_;
    facts.surfaceHasKeyboard = surfaceHasKeyboard_;
    facts.windowWidth = window()->width();
    return facts;
}

void SessionToolbar::refresh() {
    if (styledWith_ != &corvane::palette()) {
        applyStyle();
    }
    render(toolbarView(facts()));
}

void SessionToolbar::render(const ToolbarView& view) {
    switch (view.role) {
        case RoleChip::ScreenPreview:
            role_->setText(corvane::tr(QStringLiteral("Screen preview")));
            break;
        case RoleChip::ControlEnabled:
            role_->setText(corvane::tr(QStringLiteral("Control enabled")));
            break;
        case RoleChip::ViewOnly:
            role_->setText(corvane::tr(QStringLiteral("View only")));
            break;
    }
    role_->setAccessibleName(role_->text());
    if (view.role != RoleChip::ScreenPreview) {
        const int widest =
            std::max(role_->fontMetrics().horizontalAdvance(corvane::tr(QStringLiteral("Control enabled"))),
                     role_->fontMetrics().horizontalAdvance(corvane::tr(QStringLiteral("View only"))));
        role_->setMinimumWidth(widest + 2 * 12 + 2);
    } else {
        role_->setMinimumWidth(0);
    }

    setText(chat_, corvane::tr(QStringLiteral("Chat & files")));
    chat_->setAccessibleName(view.chatName);
    chatBadge_->setText(view.chatBadge);
    chatBadge_->setVisible(!view.chatBadge.isEmpty());
    chatBadge_->adjustSize();
    chatBadge_->move(chat_->width() - chatBadge_->width() - 4, 2);
    setText(keyboard_, corvane::tr(QStringLiteral("Keyboard")));
    apply(keyboard_, view.keyboard);
    setText(releaseKeys_, corvane::tr(QStringLiteral("Release keys")));
    apply(releaseKeys_, view.releaseKeys);

    minimizeHost_->setText(minimizeText());
    minimizeHost_->setAccessibleName(minimizeText());
    minimizeHost_->setToolButtonStyle(view.minimizeWithText ? Qt::ToolButtonTextBesideIcon
                                                            : Qt::ToolButtonIconOnly);
    if (view.minimizeWithText) {
        setSpacedIcon(minimizeHost_, LineIcon::Minimize, corvane::palette().textColor);
    } else {
        minimizeHost_->setIcon(lineIcon(LineIcon::Minimize, corvane::palette().textColor, 18));
        minimizeHost_->setIconSize(QSize(18, 18));
    }
    minimizeHost_->setToolTip(view.minimizeWithText ? QString() : minimizeText());
    apply(minimizeHost_, view.minimizeHost);

    setText(clipboard_, corvane::tr(QStringLiteral("Clipboard")));
    sendClipboard_->setText(corvane::tr(QStringLiteral("Send clipboard")));
    sendClipboard_->setEnabled(view.sendClipboard);
    getClipboard_->setText(corvane::tr(QStringLiteral("Get clipboard")));
    getClipboard_->setEnabled(view.getClipboard);
    apply(clipboard_, view.clipboard);

    setText(sound_, view.soundButton.text);
    setSpacedIcon(sound_, view.soundButton.speaker ? LineIcon::Speaker : LineIcon::SpeakerMuted,
                  corvane::palette().textColor);
    sound_->setToolTip(view.soundButton.tooltip);
    keepWidth(sound_, view.soundButton.widthTexts);
    apply(sound_, view.sound);

    setText(actualSizeButton_, view.actualSizeText);
    keepWidth(actualSizeButton_,
              {corvane::tr(QStringLiteral("Fit to window")), corvane::tr(QStringLiteral("Actual size"))});
    apply(actualSizeButton_, view.actualSize);
    setText(fullscreen_, corvane::tr(QStringLiteral("Fullscreen")));
    apply(fullscreen_, view.fullscreen);
    setText(screenshot_, corvane::tr(QStringLiteral("Screenshot")));
    apply(screenshot_, view.screenshot);

    renderStatus(view);
    buttons_->invalidate();
}

void SessionToolbar::renderStatus(const ToolbarView& view) {
    statusRow_->setVisible(view.status.has_value());
    if (!view.status) {
        return;
    }
    const QString& text = view.status->text;
    if (status_->objectName() != view.status->key) {
        status_->setObjectName(view.status->key);
        status_->style()->unpolish(status_);
        status_->style()->polish(status_);
    }
    // An empty line keeps its height with a single blank.
    const int room = std::max(0, status_->width());
    status_->setText(text.isEmpty()
                         ? QStringLiteral(" ")
                         : status_->fontMetrics().elidedText(text, Qt::ElideRight, room > 0 ? room : 10000));
    status_->setToolTip(text);
    status_->setAccessibleName(text);
    const bool link = view.status->key == QLatin1String("session-notice") && !noticeActionLabel_.isEmpty();
    noticeLink_->setVisible(link);
    setText(noticeLink_, noticeActionLabel_);

    quality_->setVisible(view.quality);
    const QString mode = port_.facts().qualityMode;
    setText(quality_, qualityAnchorText(mode));
    quality_->setAccessibleName(QStringLiteral("Picture quality: ") + qualityLabel(mode));
    keepWidth(quality_,
              {qualityAnchorText(QStringLiteral("auto")), qualityAnchorText(QStringLiteral("quality")),
               qualityAnchorText(QStringLiteral("speed"))});
    for (QAction* item : qualityMenu_->actions()) {
        item->setChecked(item->objectName() == QStringLiteral("quality-") + mode);
    }
}

void SessionToolbar::request(ToolbarAction action, const QString& mode) {
    run_([act = port_.act, action, mode] { return actNow(act, action, mode); });
}

void SessionToolbar::showNotice(const QString& text, const QString& actionLabel,
                                std::function<void()> action) {
    notice_ = text;
    noticeActionLabel_ = actionLabel;
    noticeAction_ = std::move(action);
    noticeTimer_.start(kNoticeMs);
    refresh();
}

void SessionToolbar::clearNotice() {
    noticeTimer_.stop();
    if (notice_.isEmpty() && noticeActionLabel_.isEmpty()) {
        return;
    }
    notice_.clear();
    noticeActionLabel_.clear();
    noticeAction_ = nullptr;
    refresh();
}

void SessionToolbar::keyboardReturned() {
    chat_->setFocus(Qt::OtherFocusReason);
    showNotice(QStringLiteral("Keyboard returned to Corvane."));
}

void SessionToolbar::setActualSize(bool on) {
    actualSize_ = on;
    refresh();
}

void SessionToolbar::setSurfaceHasKeyboard(bool has) {
    if (surfaceHasKeyboard_ != has) {
        surfaceHasKeyboard_ = has;
        refresh();
    }
}

void SessionToolbar::setScreenshotsOffered(bool offered) {
    screenshotsOffered_ = offered;
    refresh();
}

void SessionToolbar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refresh();
}

}  // namespace corvane::ui
