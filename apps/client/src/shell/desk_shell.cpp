#include "shell/desk_shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <utility>

#include "shell/main_screens.h"
#include "theme/palette.h"
#include "theme/text_role.h"
#include "ui/elements/named_focus.h"
#include "ui/elements/reader_text.h"
#include "ui/pages/devices_page.h"
#include "ui/pages/history_page.h"
#include "ui/pages/home_page.h"
#include "ui/pages/server_dialog.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/sign_in_view.h"
#include "ui/session/chat_attention.h"
#include "ui/shell/error_banner.h"
#include "ui/shell/navigation.h"
#include "ui/shell/shell_state.h"
#include "ui/shell/shell_texts.h"
#include "ui/shell/snack_bar.h"
#include "ui/tabs/session_tabs.h"
#include "ui/tabs/tab_status_page.h"
#include "ui/wake/wake_access.h"

namespace corvane {

namespace {

// The brand mark: a rounded square in the palette's seed colour with a cream "C".
QPixmap brandMark(const Palette& p, int size, qreal ratio) {
    QPixmap mark(QSize(size, size) * ratio);
    mark.setDevicePixelRatio(ratio);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(p.brightness == Brightness::Dark ? p.sessionTint : p.seed);
    painter.drawRoundedRect(QRectF(0, 0, size, size), 7, 7);
    painter.setPen(QPen(p.brightness == Brightness::Dark ? p.seed : p.surfacePanel, 3.2));
    painter.setBrush(Qt::NoBrush);
    const QRectF ring(size * 0.25, size * 0.25, size * 0.5, size * 0.5);
    painter.drawArc(ring, 45 * 16, 270 * 16);
    return mark;
}

// The wake-on-LAN screens' way to the hub, which outlives them.
ui::WakeAccess wakeAccessOf(DeskClient& hub) {
    QPointer<DeskClient> client(&hub);
    ui::WakeAccess access;
    access.state = [&hub]() -> const wol::WakeOnLan& { return hub.wakeOnLan(); };
    access.setEnabled = [client](bool on) -> QCoro::Task<> {
        if (client != nullptr) {
            co_await client->wakeOnLan().setEnabled(on);
        }
    };
    access.wakeDesk = [client](AccountDevice device,
                               std::function<QCoro::Task<>()> connectAfterWake) -> QCoro::Task<> {
        if (client != nullptr) {
            co_await client->wakeDesk(std::move(device), std::move(connectAfterWake));
        }
    };
    return access;
}

QLabel* brandPart(const QString& text, const QString& key, ui::TextRole role, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(key);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.35);
    font.setWeight(QFont::ExtraBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    label->setFont(font);
    ui::setTextRole(*label, role);
    return label;
}

}  // namespace

DeskShell::DeskShell(bool background, QWidget* parent) : QWidget(parent), background_(background) {
    setObjectName(QStringLiteral("desk-shell"));
    // Everything the full-screen view covers lies in one widget, hidden while it is covered: out of
    // the keyboard's way and of screen readers'.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("desk-content"));
    outer->addWidget(content_);
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("header"));
    header->setAttribute(Qt::WA_StyledBackground);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 8, 16, 8);
    headerRow->setSpacing(10);
    mark_ = new QLabel(header);
    mark_->setObjectName(QStringLiteral("brand-mark"));
    headerRow->addWidget(mark_);
    auto* brand = new QHBoxLayout;
    brand->setSpacing(0);
    brandFirst_ = brandPart(QStringLiteral("Cor"), QStringLiteral("brand-name-first"),
                            ui::TextRole::BrandTaupe, header);
    brandSecond_ =
        brandPart(QStringLiteral("vane"), QStringLiteral("brand-name-second"), ui::TextRole::Cream, header);
    brand->addWidget(brandFirst_);
    brand->addWidget(brandSecond_);
    headerRow->addLayout(brand);
    headerRow->addStretch(1);
    dot_ = new QLabel(header);
    dot_->setObjectName(QStringLiteral("header-dot"));
    dot_->setFixedSize(8, 8);
    headerRow->addWidget(dot_);
    status_ = new QLabel(header);
    status_->setObjectName(QStringLiteral("header-status"));
    QFont statusFont = status_->font();
    statusFont.setPointSizeF(13 * 0.75);
    status_->setFont(statusFont);
    ui::setTextRole(*status_, ui::TextRole::Muted);
    headerRow->addWidget(status_);
    layout->addWidget(header);

    auto* banners = new QWidget(this);
    topBanners_ = new QVBoxLayout(banners);
    topBanners_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(banners);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    rail_ = new QWidget(this);
    rail_->setObjectName(QStringLiteral("rail"));
    auto* railLayout = new QVBoxLayout(rail_);
    railLayout->setContentsMargins(0, 0, 0, 0);
    body->addWidget(rail_);
    column_ = new QVBoxLayout;
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    error_ = new ui::ErrorBanner(this);
    column_->addWidget(error_);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    column_->addWidget(pages_, 1);
    body->addLayout(column_, 1);
    layout->addLayout(body, 1);

    bottom_ = new QVBoxLayout;
    bottom_->setContentsMargins(0, 0, 0, 0);
    bottom_->setSpacing(0);
    layout->addLayout(bottom_);
    navigation_ = new ui::Navigation(this);
    snack_ = new ui::SnackBar(this);
    placeNavigation();
    rebuild();
}

DeskShell::~DeskShell() = default;

void DeskShell::start(DeskClientSetup setup) {
    build(std::move(setup));
    state_->start();
}

void DeskShell::build(DeskClientSetup setup) {
    state_ = new ui::ShellState(std::move(setup), this);
    home_ = new ui::HomePage(*state_, pages_);
    settings_ = new ui::SettingsPage(*state_, ui::runningCopyUpdateWords, pages_);
    devices_ = new ui::DevicesPage(*state_, pages_);
    history_ = new ui::HistoryPage(*state_, pages_);
    frames_ = {home_, devices_, history_, settings_};
    const ui::WakeAccess wake = wakeAccessOf(state_->hub());
    settings_->setWakeOnLan(wake);
    devices_->setWakeOnLan(wake);
    home_->setWakeOnLan(wake);
    tabs_ = new ui::SessionTabs(*state_, this);
    tabPage_ = new ui::TabStatusPage(*state_, pages_);
    pages_->addWidget(tabPage_);
    column_->insertWidget(0, tabs_);
    for (ui::PageFrame* frame : frames_) {
        pages_->addWidget(frame);
    }
    signIn_ = new ui::SignInView(
        state_->hub(), [this] { changeServer(); }, pages_);
    pages_->addWidget(signIn_);
    connect(navigation_, &ui::Navigation::pageChosen, state_, &ui::ShellState::selectPage);
    connect(state_, &ui::ShellState::rebuild, this, &DeskShell::render);
    connect(state_, &ui::ShellState::fullscreenChanged, this, [this](bool on) { content_->setVisible(!on); });
    connect(state_, &ui::ShellState::snackShown, snack_, [this](const ui::Snack& bar) {
        snack_->present(bar);
        placeSnackBar();
    });
    connect(state_, &ui::ShellState::snacksCleared, snack_, &ui::SnackBar::dismiss);
    connect(snack_, &ui::SnackBar::closed, state_, &ui::ShellState::snackClosed);
    connect(error_, &ui::ErrorBanner::dismissed, this, [this] {
        state_->client().dismissError();
        render();
    });
    ui::attachMainScreens(*this);
}

void DeskShell::setParts(const ShellParts& parts) {
    parts_ = parts;
    for (QWidget* banner : {parts_.announcementBanner, parts_.updateBanner, parts_.missedBanner}) {
        if (banner != nullptr) {
            topBanners_->addWidget(banner);
        }
    }
    if (parts_.updateCard != nullptr) {
        home_->insertFirstPanel(parts_.updateCard);
    }
    // Under the tab strip: the session banner, then the bar back to the session.
    int under = column_->indexOf(tabs_) + 1;
    for (QWidget* bar : {parts_.sessionBanner, parts_.returnBar}) {
        if (bar != nullptr) {
            column_->insertWidget(under++, bar);
        }
    }
    if (parts_.sessionPage != nullptr) {
        pages_->addWidget(parts_.sessionPage);
        sidePanel_ = parts_.sessionPage->findChild<QWidget*>(QStringLiteral("chat-side-panel"));
        if (sidePanel_ != nullptr) {
            sidePanel_->installEventFilter(this);
        }
    }
    if (parts_.sessionToolbar != nullptr) {
        bottom_->insertWidget(0, parts_.sessionToolbar);
    }
    render();
}

void DeskShell::rebuild() {
    const Palette& p = corvane::palette();
    mark_->setPixmap(brandMark(p, 28, devicePixelRatioF()));
    navigation_->retranslate();
    for (ui::PageFrame* frame : frames_) {
        frame->retranslate();
    }
    if (home_ != nullptr) {
        home_->retranslate();
    }
    if (settings_ != nullptr) {
        settings_->retranslate();
        devices_->render();
        history_->render();
    }
    render();
}

void DeskShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeNavigation();
    renderHeader();
    placeSnackBar();
}

bool DeskShell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sidePanel_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        placeSnackBar();
    }
    return QWidget::eventFilter(watched, event);
}

void DeskShell::placeNavigation() {
    const bool wide = width() >= kWide;
    if (wide == navigation_->wide() && navigation_->parentWidget() == (wide ? rail_ : content_) &&
        (wide || bottom_->indexOf(navigation_) >= 0)) {
        return;
    }
    navigation_->setWide(wide);
    if (wide) {
        bottom_->removeWidget(navigation_);
        navigation_->setParent(rail_);
        rail_->layout()->addWidget(navigation_);
    } else {
        rail_->layout()->removeWidget(navigation_);
        navigation_->setParent(content_);
        bottom_->addWidget(navigation_);
    }
    showNavigation();
}

void DeskShell::showNavigation() {
    const bool signingIn = state_ != nullptr && state_->hub().showSignIn();
    rail_->setVisible(navigation_->wide() && !signingIn);
    navigation_->setVisible(!signingIn);
}

void DeskShell::placeSnackBar() {
    if (snack_->isHidden()) {
        return;
    }
    // Beside the chat's side panel, never over it: the panel shows what the snack may tell of.
    int right = width();
    if (sidePanel_ != nullptr && sidePanel_->isVisible()) {
        right = sidePanel_->mapTo(this, QPoint(0, 0)).x();
    }
    const int barWidth = std::min(right - 32, 560);
    snack_->setFixedWidth(barWidth);
    snack_->adjustSize();
    // Above what stands at the bottom: the session's toolbar and the narrow window's navigation.
    const int bottomHeight = bottom_->isEmpty() ? 0 : bottom_->geometry().height();
    snack_->move((right - barWidth) / 2, height() - snack_->height() - bottomHeight - 16);
    snack_->raise();
}

void DeskShell::renderHeader() {
    const int room = int(width() * 0.45);
    status_->setMaximumWidth(room);
    status_->setText(status_->fontMetrics().elidedText(statusText_, Qt::ElideRight, room));
    status_->setToolTip(statusText_);
    ui::setReaderName(*status_, statusText_);
}

void DeskShell::render() {
    const Palette& p = corvane::palette();
    if (state_ == nullptr) {
        statusText_ = ui::headerStatus(ui::HubView());
        dot_->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(p.muted.name()));
        renderHeader();
        return;
    }
    DeskClient& hub = state_->hub();
    DeskClient& client = state_->client();
    const ui::HubView view = ui::hubView(hub);
    statusText_ = ui::headerStatus(view);
    dot_->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 4px;").arg((view.online ? p.green : p.muted).name()));
    renderHeader();

    const int page = state_->page();
    const bool live = client.active();
    const bool sessionShown = live && page == 0 && parts_.sessionPage != nullptr;
    navigation_->setPage(page);
    const ui::ChatAttention chat = ui::chatAttention(client);
    const int unread = chat.unread;
    const bool offer = chat.offerWaiting;
    const bool badged = ui::homeBadged(live, page, unread, offer);
    navigation_->setBadge(badged ? ui::homeBadgeLabel(unread, offer) : QString(),
                          badged ? ui::unreadName(QStringLiteral("Home"), unread, offer) : QString());
    if (parts_.sessionBanner != nullptr) {
        parts_.sessionBanner->setVisible(live);
    }
    if (parts_.returnBar != nullptr) {
        parts_.returnBar->setVisible(live && !sessionShown);
    }
    if (parts_.sessionToolbar != nullptr) {
        parts_.sessionToolbar->setVisible(sessionShown);
    }
    tabs_->render();
    error_->setError(client.error());
    // While the hub asks for a sign-in, the sign-in view takes the place of the pages and tabs.
    showNavigation();
    dot_->setVisible(!hub.showSignIn());
    status_->setVisible(!hub.showSignIn());
    const bool signInWasShown = std::exchange(signInShown_, hub.showSignIn());
    if (hub.showSignIn()) {
        tabs_->hide();
        if (signInWasShown) {
            signIn_->render();
        } else {
            signIn_->start();
        }
        pages_->setCurrentWidget(signIn_);
        return;
    }
    // An extra tab without a live session shows its own page, whatever page is chosen.
    const bool tabPageShown = state_->tab() != nullptr && !live;
    if (tabPageShown) {
        tabPage_->render();
    }
    pages_->setCurrentWidget(sessionShown   ? parts_.sessionPage
                             : tabPageShown ? static_cast<QWidget*>(tabPage_)
                                            : frames_.value(page, home_));
    home_->render();
    if (signInWasShown) {
        // The page that takes the sign-in view's place takes the focus, on a control a person sees.
        ui::focusNamedControl(*pages_->currentWidget());
    }
}

void DeskShell::changeServer() {
    QPointer<DeskShell> self(this);
    QPointer<DeskClient> hub(&state_->hub());
    state_->run([self, hub]() -> QCoro::Task<> {
        if (self == nullptr || hub == nullptr) {
            co_return;
        }
        const auto address = co_await ui::showServerDialog(self->window(), hub->endpoint());
        if (address && hub != nullptr) {
            hub->useEndpoint(*address);
        }
    });
}

}  // namespace corvane
