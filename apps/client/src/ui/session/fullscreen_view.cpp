#include "ui/session/fullscreen_view.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "theme/palette.h"
#include "ui/elements/reader_text.h"
#include "ui/session/fullscreen_handle.h"
#include "ui/session/fullscreen_panel.h"
#include "ui/session/fullscreen_rules.h"

namespace corvane::ui {

FullscreenView::FullscreenView(FullscreenState& state, QWidget& cover) : QWidget(&cover), state_(state) {
    setObjectName(QStringLiteral("fullscreen-view"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#fullscreen-view { background: black; }"));
    cover.installEventFilter(this);
    handle_ = new FullscreenHandle(this);
    connect(handle_, &QPushButton::clicked, &state_, &FullscreenState::togglePanel);
    connect(handle_, &FullscreenHandle::entered, &state_, &FullscreenState::handleEntered);
    connect(handle_, &FullscreenHandle::left, &state_, &FullscreenState::handleLeft);
    connect(handle_, &FullscreenHandle::dragged, this, [this](double dx) {
        const double w = width();
        const double centre = handleCentre(w, state_.handlePosition()) + dx;
        state_.setHandlePosition(handleCentre(w, centre / w) / w);
    });
    panel_ = new FullscreenPanel(this);
    connect(panel_, &FullscreenPanel::entered, &state_, &FullscreenState::panelEntered);
    connect(panel_, &FullscreenPanel::left, &state_, &FullscreenState::closePanelSoon);
    bubble_ = new QLabel(this);
    bubble_->setObjectName(QStringLiteral("fullscreen-hint"));
    bubble_->setAttribute(Qt::WA_TransparentForMouseEvents);
    bubble_->setWordWrap(true);
    bubble_->setAlignment(Qt::AlignCenter);
    bubble_->setMaximumWidth(460);
    inactivity_ = new QFrame(this);
    inactivity_->setObjectName(QStringLiteral("fullscreen-inactivity"));
    inactivity_->setAttribute(Qt::WA_StyledBackground);
    auto* inactivityLayout = new QVBoxLayout(inactivity_);
    inactivityLayout->setContentsMargins(0, 0, 0, 0);
    inactivity_->hide();
    connect(&state_, &FullscreenState::changed, this, &FullscreenView::place);
    qApp->installEventFilter(this);
    setGeometry(cover.rect());
    hide();
}

void FullscreenView::hold(QWidget* surface) {
    surface_ = surface;
    surface_->setParent(this);
    surface_->lower();
    surface_->show();
    place();
}

void FullscreenView::setInactivityBanner(QWidget* banner) {
    delete inactivityBanner_.data();
    inactivityBanner_ = banner;
    if (banner != nullptr) {
        inactivity_->layout()->addWidget(banner);
        // The banner shows and hides itself as the session's deadline comes and goes.
        banner->installEventFilter(this);
    }
    place();
}

void FullscreenView::render(const FullscreenFacts& facts) {
    facts_ = facts;
    place();
}

bool FullscreenView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == inactivityBanner_.data() &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        QTimer::singleShot(0, this, &FullscreenView::place);
    } else if (watched == parent() &&
               (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        // The window's own parts may move under it (the narrow window's navigation): it stays on top.
        setGeometry(parentWidget()->rect());
        raise();
    } else if (event->type() == QEvent::MouseButtonPress && isVisible() && state_.panelOpen()) {
        // A press outside the panel and the handle closes the panel.
        auto* target = qobject_cast<QWidget*>(watched);
        if (target != nullptr && isAncestorOf(target) && target != panel_ && !panel_->isAncestorOf(target) &&
            target != handle_ && !handle_->isAncestorOf(target)) {
            state_.closePanel();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FullscreenView::keyPressEvent(QKeyEvent* event) {
    // Keys a panel button does not take come here; the remote view handles its own.
    if ((event->key() == Qt::Key_Escape || event->key() == Qt::Key_F11) &&
        event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit leaveRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FullscreenView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void FullscreenView::place() {
    if (surface_ != nullptr && surface_->parent() == this) {
        surface_->setGeometry(rect());
    }
    const double centre = handleCentre(width(), state_.handlePosition());
    handle_->show(facts_.peerName, facts_.unread, facts_.offerWaiting, state_.panelOpen(),
                  state_.handleHovered());
    handle_->adjustSize();
    handle_->setGeometry(static_cast<int>(centre - kHandleWidth / 2.0), 0, kHandleWidth,
                         handle_->sizeHint().height());
    handle_->raise();

    panel_->show(facts_.control, facts_.chatName, facts_.notice, facts_.noticeAction);
    panel_->setVisible(state_.panelOpen());
    if (state_.panelOpen()) {
        const int wanted = std::min({760, width() - 16, panel_->oneRowWidth()});
        panel_->setGeometry(
            belowHandle(size(), centre, kPanelTop, QSize(wanted, panel_->heightForWidth(wanted))));
        panel_->raise();
    }

    const QString text = fullscreenBubbleText(facts_.notice, state_.hintVisible());
    const Palette& p = corvane::palette();
    QColor fill = p.surfacePanel;
    fill.setAlphaF(0.94);
    bubble_->setObjectName(facts_.notice.isEmpty() ? QStringLiteral("fullscreen-hint")
                                                   : QStringLiteral("session-notice"));
    bubble_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px;"
                                          " padding: 8px 12px; font-size: 13px; }")
                               .arg(fill.name(QColor::HexArgb), p.textColor.name()));
    bubble_->setText(text);
    setReaderName(*bubble_, text);
    bubble_->setVisible(!state_.panelOpen() && !text.isEmpty());
    if (bubble_->isVisible()) {
        const int wanted = std::min(460, width() - 16);
        const int height =
            std::min(bubble_->heightForWidth(wanted), bubble_->fontMetrics().lineSpacing() * 2 + 16);
        bubble_->setGeometry(belowHandle(size(), centre, kBubbleTop, QSize(wanted, height)));
        bubble_->raise();
    }

    QColor banner = p.surfacePanel;
    banner.setAlphaF(0.97);
    inactivity_->setStyleSheet(
        QStringLiteral("QFrame#fullscreen-inactivity { background: %1; border-radius: 10px; }")
            .arg(banner.name(QColor::HexArgb)));
    const bool counting = inactivityBanner_ != nullptr && !inactivityBanner_->isHidden();
    inactivity_->setVisible(counting);
    if (counting) {
        const int wanted = std::min(520, width() - 16);
        const int height = std::max(inactivity_->heightForWidth(wanted), inactivity_->sizeHint().height());
        inactivity_->setGeometry((width() - wanted) / 2, this->height() - 12 - height, wanted, height);
        inactivity_->raise();
        handle_->raise();
    }
}

}  // namespace corvane::ui
