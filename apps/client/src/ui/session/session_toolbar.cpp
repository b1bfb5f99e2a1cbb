#include "ui/session/session_toolbar.h"

#include <QActionGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "desk/desk_client.h"
#include "locale/language.h"
#include "theme/control_sheet.h"
#include "theme/palette.h"
#include "theme/text_role.h"
#include "ui/elements/elided_label.h"
#include "ui/elements/menu_button.h"
#include "ui/elements/reader_text.h"
#include "ui/elements/spaced_icon.h"
#include "ui/elements/window_menu.h"
#include "ui/session/flow_row.h"

namespace corvane::ui {
namespace {

constexpr int kButtonSpacing = 8;
// A button's border and padding above and beside its label; beside an icon alone.
constexpr int kEdgeV = 7;
constexpr int kEdgeH = 13;
constexpr int kIconEdgeH = 8;
constexpr int kRowSpacing = 6;
constexpr int kStatusGap = 10;
// Room a button needs around its text: padding, border, icon with its gap, and the style's own
// 4 px after the icon.
constexpr int kButtonChrome = 2 * kEdgeH + kSpacedIconSide + kSpacedIconGap + 4;
// Room a button without an icon needs around its text.
constexpr int kTextButtonChrome = 2 * kEdgeH;
// A button shown as its icon alone: the icon, 10 px each side, the border and the style's own
// margin.
constexpr int kIconButtonWidth = kSpacedIconSide + 2 * kIconEdgeH + 4;
// What a labelled button may take beyond its text and chrome as the style lays it out.
constexpr int kLabelSlack = 4;
// The status line's text stands on up to two lines beside the buttons, as high as they are.
constexpr int kStatusLines = 2;
// The room the status line keeps beside the buttons for a text it cannot know before (a notice, the
// clipboard's state), and the least it keeps where the row has no more; longer lines are cut,
// their whole text in the tooltip.
constexpr int kStatusRoom = 200;
constexpr int kStatusLeast = 80;
// The role chip's border and padding beside its text or icon.
constexpr int kRoleChrome = 2 * 12 + 2;
constexpr int kRoleIconWidth = kSpacedIconSide + kRoleChrome;

QString minimizeText() {
    return QStringLiteral("Minimize Corvane on the remote");
}

QPushButton* button(const QString& key, QWidget* parent) {
    auto* result = new QPushButton(parent);
    result->setObjectName(key);
    return result;
}

// The button's icon: beside its label, or alone and centred.
void showIcon(QAbstractButton* target, LineIcon icon, bool labelled) {
    const QColor ink = corvane::palette().textColor;
    if (labelled) {
        setSpacedIcon(target, icon, ink);
    } else {
        target->setIcon(lineIcon(icon, ink, kSpacedIconSide));
        target->setIconSize(QSize(kSpacedIconSide, kSpacedIconSide));
    }
}

// A button keeps the width of the widest text it can show, so the row does not jump.
void keepWidth(QAbstractButton* target, const QStringList& texts, int chrome = kButtonChrome) {
    int widest = 0;
    for (const QString& text : texts) {
        widest = std::max(widest, target->fontMetrics().horizontalAdvance(text));
    }
    target->setMinimumWidth(widest + chrome);
}

// spoken: what a reader says of the control, when it says more than the text.
void setText(QAbstractButton* target, const QString& text, const QString& spoken = {}) {
    // A single "&" would mark a shortcut letter and vanish ("Chat & files").
    target->setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    setReaderName(*target, spoken.isEmpty() ? text : spoken);
}

void apply(QWidget* control, const ToolState& state) {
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
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(12, 4, 12, 4);
    column_->setSpacing(kRowSpacing);

    line_ = new QHBoxLayout;
    line_->setContentsMargins(0, 0, 0, 0);
    line_->setSpacing(kStatusGap);
    column_->addLayout(line_);
    auto* row = new QWidget(this);
    row_ = row;
    buttons_ = new FlowRow(kButtonSpacing, kRowSpacing, row);
    // The row's one-row width is what it asks for, never a minimum that holds the window wide.
    buttons_->setSizeConstraint(QLayout::SetNoConstraint);
    line_->addWidget(row, 0, Qt::AlignVCenter);

    role_ = new QLabel(row);
    role_->setObjectName(QStringLiteral("toolbar-role"));
    role_->setAlignment(Qt::AlignCenter);
    buttons_->addWidget(role_);

    chat_ = button(QStringLiteral("chat-files"), row);
    connect(chat_, &QPushButton::clicked, this, &SessionToolbar::chatRequested);
    buttons_->addWidget(chat_);
    // On the button's corner, above its neighbours: a child of the toolbar, not of the button.
    chatBadge_ = new QLabel(this);
    chatBadge_->setObjectName(QStringLiteral("chat-badge"));
    chatBadge_->setProperty("badge", true);
    setTextRole(*chatBadge_, TextRole::OnAccent);
    // The button's own name tells screen readers what waits.
    setReaderName(*chatBadge_, QString());
    chatBadge_->hide();
    chat_->installEventFilter(this);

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
    clipboardMenu_ = new WindowMenu(*clipboard_);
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
    status_ = new ElidedLabel(kStatusLines, statusRow_);
    status_->setObjectName(QStringLiteral("toolbar-status"));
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
    qualityMenu_ = new WindowMenu(*quality_);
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
    line_->addWidget(statusRow_, 1, Qt::AlignVCenter);
    applyStyle();
}

void SessionToolbar::applyStyle() {
    const Palette& colours = corvane::palette();
    styledWith_ = &colours;
    for (WindowMenu* menu : {clipboardMenu_, qualityMenu_}) {
        menu->applyLook();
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
    // The buttons in every state as the plain kind's look has them; a button shown as its icon
    // alone keeps less room beside it.
    QString buttons;
    for (const QString& type : {QStringLiteral("QPushButton"), QStringLiteral("QToolButton")}) {
        buttons += type + QStringLiteral(" { border-radius: 8px; }") +
                   controlRules(colours, ControlKind::Plain, type, kEdgeV, kEdgeH) +
                   controlRules(colours, ControlKind::Plain, type + QStringLiteral("[iconOnly=\"true\"]"),
                                kEdgeV, kIconEdgeH);
    }
    setStyleSheet(
        buttons +
        QStringLiteral(
            "#session-toolbar { background: %1; border-top: 1px solid %2; }"
            "QToolButton::menu-indicator { image: none; width: 0; }"
            "#toolbar-role { color: %3; border: 1px solid %2; border-radius: 14px; padding: 6px 12px; }"
            "#toolbar-status, #session-notice, #keyboard-hint { color: %4; }"
            "#session-notice-action, #session-notice-action:hover, #session-notice-action:pressed {"
            " color: %5; background: transparent; border: none; padding: 0; font-weight: 600;"
            " text-decoration: underline; }")
            .arg(colours.surfacePanel.name(), colours.surfaceBorder.name(), colours.textColor.name(),
                 colours.muted.name(), colours.accent.name()));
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
    roleText_ = roleChipText(view.role);
    setReaderName(*role_, roleText_);

    setText(chat_, corvane::tr(QStringLiteral("Chat & files")), view.chatName);
    chatBadge_->setText(view.chatBadge);
    chatBadge_->setVisible(!view.chatBadge.isEmpty() && !view.signingIn);
    apply(keyboard_, view.keyboard);
    apply(releaseKeys_, view.releaseKeys);
    minimizeHost_->setToolTip(minimizeText());
    apply(minimizeHost_, view.minimizeHost);

    sendClipboard_->setText(corvane::tr(QStringLiteral("Send clipboard")));
    sendClipboard_->setEnabled(view.sendClipboard);
    getClipboard_->setText(corvane::tr(QStringLiteral("Get clipboard")));
    getClipboard_->setEnabled(view.getClipboard);
    apply(clipboard_, view.clipboard);
    apply(sound_, view.sound);
    apply(actualSizeButton_, view.actualSize);
    apply(fullscreen_, view.fullscreen);
    apply(screenshot_, view.screenshot);

    // While the controller signs in nothing stands here; the remote view says what is awaited.
    row_->setVisible(!view.signingIn);
    column_->setContentsMargins(view.signingIn ? QMargins() : QMargins(12, 4, 12, 4));
    renderStatus(view);
    showStatusText(view, fitRow(view));
    column_->activate();
    placeBadge();
}

QList<SessionToolbar::Labelled> SessionToolbar::labelled(const ToolbarView& view, bool hintAside) const {
    // In the order their labels give way when the row runs out of room.
    QList<Labelled> buttons;
    buttons << Labelled{screenshot_,
                        LineIcon::Camera,
                        {corvane::tr(QStringLiteral("Screenshot"))},
                        corvane::tr(QStringLiteral("Screenshot"))};
    buttons << Labelled{fullscreen_,
                        LineIcon::Fullscreen,
                        {corvane::tr(QStringLiteral("Fullscreen"))},
                        corvane::tr(QStringLiteral("Fullscreen"))};
    buttons << Labelled{
        actualSizeButton_,
        LineIcon::ActualSize,
        {corvane::tr(QStringLiteral("Fit to window")), corvane::tr(QStringLiteral("Actual size"))},
        view.actualSizeText};
    buttons << Labelled{releaseKeys_,
                        LineIcon::ReleaseKeys,
                        {corvane::tr(QStringLiteral("Release keys"))},
                        corvane::tr(QStringLiteral("Release keys"))};
    buttons << Labelled{clipboard_,
                        LineIcon::Clipboard,
                        {corvane::tr(QStringLiteral("Clipboard"))},
                        corvane::tr(QStringLiteral("Clipboard"))};
    buttons << Labelled{keyboard_,
                        LineIcon::Keyboard,
                        {corvane::tr(QStringLiteral("Keyboard"))},
                        corvane::tr(QStringLiteral("Keyboard")),
                        hintAside ? view.status->text : QString()};
    buttons << Labelled{sound_, view.soundButton.speaker ? LineIcon::Speaker : LineIcon::SpeakerMuted,
                        view.soundButton.widthTexts, view.soundButton.text, view.soundButton.tooltip};
    return buttons;
}

int SessionToolbar::statusWholeWidth(const ToolbarView& view) const {
    // A line cut on the room the layout gives it may come out a pixel narrower than measured.
    constexpr int kRounding = 2;
    const QFontMetrics metrics = status_->fontMetrics();
    const int text =
        view.statusRoomFor.isEmpty()
            ? kStatusRoom
            : std::max(kStatusRoom,
                       wrappedWidth(view.statusRoomFor, kStatusLines, [&metrics](const QString& piece) {
                           return metrics.horizontalAdvance(piece);
                       }) + kRounding);
    return text;
}

bool SessionToolbar::fitRow(const ToolbarView& view) {
    const QList<Labelled> buttons = labelled(view, false);
    ToolbarRoom room;
    const QMargins margins = column_->contentsMargins();
    room.available = std::max(0, width() - margins.left() - margins.right());
    room.spacing = kButtonSpacing;
    room.fixed = std::max(chat_->sizeHint().width(), chat_->minimumWidth());
    room.fixedCount = 1;
    // The controller's chip gives way to its icon after every button (the host's has room).
    const bool roleGivesWay = view.role != RoleChip::ScreenPreview;
    const int roleLabelled = roleChipWidth(view.role);
    if (!roleGivesWay) {
        room.fixed += roleLabelled;
        ++room.fixedCount;
    }
    // Minimising the host's app keeps its own rule: its text from 1440 wide on, else its icon.
    const Labelled minimize{minimizeHost_, LineIcon::Minimize, {minimizeText()}, minimizeText()};
    showLabel(minimize, view.minimizeWithText);
    if (view.minimizeHost.shown) {
        room.fixed += std::max(minimizeHost_->sizeHint().width(), minimizeHost_->minimumWidth());
        ++room.fixedCount;
    }
    if (view.status) {
        // The quality menu's room is kept before the host says it honours a mode, so that the menu
        // coming does not move the buttons.
        const int quality = std::max(quality_->sizeHint().width(), quality_->minimumWidth()) + kStatusGap;
        room.statusWhole = statusWholeWidth(view) + quality;
        room.statusLeast = kStatusLeast + quality;
    }
    for (const Labelled& b : buttons) {
        if (!b.button->isHidden()) {
            int widest = 0;
            for (const QString& text : b.widthTexts) {
                widest = std::max(widest, b.button->fontMetrics().horizontalAdvance(text));
            }
            room.labels << LabelRoom{b.button->objectName(), widest + kButtonChrome + kLabelSlack,
                                     kIconButtonWidth};
        }
    }
    if (roleGivesWay) {
        room.labels << LabelRoom{role_->objectName(), roleLabelled, kRoleIconWidth};
    }
    const ToolbarFit fit = fitToolbar(room);
    showRole(view.role, !fit.iconOnly.contains(role_->objectName()));
    const bool hintAside =
        fit.status != StatusPlace::Whole && view.status && view.status->key == QLatin1String("keyboard-hint");
    for (const Labelled& b : labelled(view, hintAside)) {
        showLabel(b, !fit.iconOnly.contains(b.button->objectName()));
    }
    setReaderDescription(*keyboard_, hintAside ? view.status->text : QString());

    // The status line beside the buttons, or under them where the row has no room for it.
    const bool below = fit.status == StatusPlace::UnderButtons;
    if (below != (line_->indexOf(statusRow_) < 0)) {
        if (below) {
            line_->removeWidget(statusRow_);
            column_->addWidget(statusRow_);
        } else {
            column_->removeWidget(statusRow_);
            line_->addWidget(statusRow_, 1, Qt::AlignVCenter);
        }
    }
    // Beside the status line the buttons ask for their one row; alone they may wrap.
    buttons_->setOneRowHint(!below && view.status.has_value());
    line_->setStretchFactor(row_, below || !view.status ? 1 : 0);
    // The row's sizes changed now: the layouts above measure it again before placing it.
    buttons_->invalidate();
    row_->updateGeometry();
    line_->invalidate();
    return hintAside;
}

QString SessionToolbar::roleChipText(RoleChip role) {
    switch (role) {
        case RoleChip::ScreenPreview:
            return corvane::tr(QStringLiteral("Screen preview"));
        case RoleChip::ControlEnabled:
            return corvane::tr(QStringLiteral("Control enabled"));
        case RoleChip::ViewOnly:
            break;
    }
    return corvane::tr(QStringLiteral("View only"));
}

int SessionToolbar::roleChipWidth(RoleChip role) const {
    // The controller's chip keeps the width of the wider of its two texts.
    const QFontMetrics metrics = role_->fontMetrics();
    const int text = role == RoleChip::ScreenPreview
                         ? metrics.horizontalAdvance(roleChipText(role))
                         : std::max(metrics.horizontalAdvance(roleChipText(RoleChip::ControlEnabled)),
                                    metrics.horizontalAdvance(roleChipText(RoleChip::ViewOnly)));
    return text + kRoleChrome;
}

void SessionToolbar::showRole(RoleChip role, bool labelled) {
    if (labelled) {
        role_->setText(roleText_);
        role_->setToolTip(QString());
        role_->setMinimumWidth(roleChipWidth(role));
    } else {
        // Its icon alone: a mouse while control is allowed, else an eye; the text in its tooltip.
        const LineIcon icon = role == RoleChip::ControlEnabled ? LineIcon::Mouse : LineIcon::Eye;
        role_->setPixmap(
            lineIconPixmap(icon, corvane::palette().textColor, kSpacedIconSide, role_->devicePixelRatioF()));
        role_->setToolTip(roleText_);
        role_->setMinimumWidth(kRoleIconWidth);
    }
}

void SessionToolbar::showLabel(const Labelled& b, bool labelled) {
    const QString& label = b.label;
    if (auto* tool = qobject_cast<QToolButton*>(b.button)) {
        tool->setText(label);
        tool->setToolButtonStyle(labelled ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    } else {
        b.button->setText(labelled ? QString(label).replace(QLatin1Char('&'), QStringLiteral("&&"))
                                   : QString());
    }
    setReaderName(*b.button, label);
    showIcon(b.button, b.icon, labelled);
    // An icon alone tells its label in its tooltip, with the reason it is off when there is one.
    b.button->setToolTip(labelled              ? b.tooltip
                         : b.tooltip.isEmpty() ? label
                                               : label + QStringLiteral(" · ") + b.tooltip);
    if (labelled) {
        keepWidth(b.button, b.widthTexts);
    } else {
        b.button->setMinimumWidth(kIconButtonWidth);
    }
    if (b.button->property("iconOnly").toBool() != !labelled) {
        b.button->setProperty("iconOnly", !labelled);
        b.button->style()->unpolish(b.button);
        b.button->style()->polish(b.button);
    }
}

void SessionToolbar::placeBadge() {
    if (chatBadge_->isHidden()) {
        return;
    }
    chatBadge_->adjustSize();
    // Centred on the button's top right corner, kept inside the toolbar.
    const QPoint corner = chat_->mapTo(this, QPoint(chat_->width(), 0));
    chatBadge_->move(std::min(width() - chatBadge_->width(), corner.x() - chatBadge_->width() / 2 - 2),
                     std::max(0, corner.y() - chatBadge_->height() / 2 + 2));
    chatBadge_->raise();
}

bool SessionToolbar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == chat_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        placeBadge();
    }
    return QWidget::eventFilter(watched, event);
}

void SessionToolbar::renderStatus(const ToolbarView& view) {
    statusRow_->setVisible(view.status.has_value());
    if (!view.status) {
        return;
    }
    if (status_->objectName() != view.status->key) {
        status_->setObjectName(view.status->key);
        status_->style()->unpolish(status_);
        status_->style()->polish(status_);
    }
    const bool link = view.status->key == QLatin1String("session-notice") && !noticeActionLabel_.isEmpty();
    noticeLink_->setVisible(link);
    setText(noticeLink_, noticeActionLabel_);

    quality_->setVisible(view.quality);
    const QString mode = port_.facts().qualityMode;
    setText(quality_, qualityAnchorText(mode), QStringLiteral("Picture quality: ") + qualityLabel(mode));
    keepWidth(quality_,
              {qualityAnchorText(QStringLiteral("auto")), qualityAnchorText(QStringLiteral("quality")),
               qualityAnchorText(QStringLiteral("speed"))},
              kTextButtonChrome);
    for (QAction* item : qualityMenu_->actions()) {
        item->setChecked(item->objectName() == QStringLiteral("quality-") + mode);
    }
}

void SessionToolbar::showStatusText(const ToolbarView& view, bool hintAside) {
    if (view.status) {
        // A hint without room in the line is "Keyboard"'s tooltip and description instead.
        status_->setFullText(hintAside ? QString() : view.status->text);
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

void SessionToolbar::takeKeyboard() {
    chat_->setFocus(Qt::OtherFocusReason);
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
