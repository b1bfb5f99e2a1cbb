#include "ui/session/fullscreen_handle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "theme/palette.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/session/fullscreen_rules.h"

namespace corvane::ui {

namespace {

QLabel* passive(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

FullscreenHandle::FullscreenHandle(QWidget* parent) : QPushButton(parent) {
    setObjectName(QStringLiteral("fullscreen-handle"));
    setCursor(Qt::PointingHandCursor);
    setFixedWidth(kHandleWidth);
    setAutoDefault(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 10, 2);
    row->setSpacing(0);
    grip_ = passive(this);
    row->addWidget(grip_);
    row->addSpacing(4);
    name_ = passive(this);
    name_->setObjectName(QStringLiteral("fullscreen-handle-name"));
    name_->setAlignment(Qt::AlignCenter);
    QFont font = name_->font();
    font.setPointSizeF(12.5 * 0.75);
    font.setWeight(QFont::DemiBold);
    name_->setFont(font);
    row->addWidget(name_, 1);
    unread_ = passive(this);
    unread_->setObjectName(QStringLiteral("fullscreen-handle-unread"));
    unread_->setFixedSize(8, 8);
    row->addSpacing(4);
    row->addWidget(unread_);
    row->addSpacing(2);
    arrow_ = passive(this);
    row->addWidget(arrow_);
}

void FullscreenHandle::show(const QString& peerName, int unread, bool offerWaiting, bool panelOpen,
                            bool hovered) {
    const Palette& p = corvane::palette();
    name_->setText(name_->fontMetrics().elidedText(peerName, Qt::ElideRight, kHandleWidth - 60));
    unread_->setVisible(unread > 0 || offerWaiting);
    unread_->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(p.cream.name()));
    grip_->setPixmap(lineIconPixmap(LineIcon::Grip, p.muted, 16, devicePixelRatioF()));
    arrow_->setPixmap(lineIconPixmap(panelOpen ? LineIcon::ArrowUp : LineIcon::ArrowDown, p.accent, 18,
                                     devicePixelRatioF()));
    const bool strong = panelOpen || hovered;
    QColor fill = p.surfacePanel;
    fill.setAlphaF(strong ? 0.97 : 0.78);
    setStyleSheet(QStringLiteral("#fullscreen-handle { background: %1; color: %2; border: 1px solid %3;"
                                 " border-top: none; border-bottom-left-radius: 12px;"
                                 " border-bottom-right-radius: 12px; }"
                                 "#fullscreen-handle:focus { border: 2px solid %4; border-top: none; }"
                                 "#fullscreen-handle-name { color: %2; }")
                      .arg(fill.name(QColor::HexArgb), p.textColor.name(),
                           (strong ? p.accent : p.surfaceBorder).name(), p.cream.name()));
    setReaderName(*this, handleAccessibleName(peerName, unread, offerWaiting));
    setReaderDescription(*this, panelOpen ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));
}

void FullscreenHandle::mousePressEvent(QMouseEvent* event) {
    pressX_ = lastX_ = event->globalPosition().x();
    dragging_ = false;
    QPushButton::mousePressEvent(event);
}

void FullscreenHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const double x = event->globalPosition().x();
    if (!dragging_ && std::abs(x - pressX_) >= QApplication::startDragDistance()) {
        dragging_ = true;
        setDown(false);
    }
    if (dragging_) {
        emit dragged(x - lastX_);
        lastX_ = x;
    }
}

void FullscreenHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_) {
        dragging_ = false;
        event->accept();
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}

void FullscreenHandle::enterEvent(QEnterEvent* event) {
    QPushButton::enterEvent(event);
    emit entered();
}

void FullscreenHandle::leaveEvent(QEvent* event) {
    QPushButton::leaveEvent(event);
    emit left();
}

}  // namespace corvane::ui
