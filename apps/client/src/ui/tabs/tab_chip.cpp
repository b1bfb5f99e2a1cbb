#include "ui/tabs/tab_chip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "theme/palette.h"

namespace corvane::ui {
namespace {

constexpr int kIconSide = 10;
constexpr int kCloseSide = 12;

QIcon dotIcon(const QColor& colour, qreal ratio) {
    QPixmap dot(QSize(kIconSide, kIconSide) * ratio);
    dot.setDevicePixelRatio(ratio);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1, 1, 8, 8));
    return QIcon(dot);
}

// A thin cross in the text colour: the close icon, drawn inside the chip.
QIcon crossIcon(const QColor& colour, qreal ratio) {
    QPixmap cross(QSize(kCloseSide, kCloseSide) * ratio);
    cross.setDevicePixelRatio(ratio);
    cross.fill(Qt::transparent);
    QPainter painter(&cross);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(2.5, 2.5), QPointF(kCloseSide - 2.5, kCloseSide - 2.5));
    painter.drawLine(QPointF(kCloseSide - 2.5, 2.5), QPointF(2.5, kCloseSide - 2.5));
    return QIcon(cross);
}

}  // namespace

TabChip::TabChip(int index, bool closable, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("session-tab-chip-%1").arg(index));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, closable ? 4 : 8, 2);
    layout->setSpacing(2);

    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("session-tab-%1").arg(index));
    button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button_->setAutoRaise(true);
    connect(button_, &QToolButton::clicked, this, &TabChip::chosen);
    layout->addWidget(button_);

    ask_ = new QLabel(this);
    ask_->setObjectName(QStringLiteral("session-tab-ask-%1").arg(index));
    ask_->hide();
    layout->addWidget(ask_);

    if (closable) {
        close_ = new QToolButton(this);
        close_->setObjectName(QStringLiteral("session-tab-close-%1").arg(index));
        close_->setAutoRaise(true);
        close_->setIconSize(QSize(kCloseSide, kCloseSide));
        connect(close_, &QToolButton::clicked, this, &TabChip::closeRequested);
        layout->addWidget(close_);
    }
}

void TabChip::render(const TabChipLook& look) {
    const Palette& p = corvane::palette();
    // Marked as the tab on screen, without a check state a press could clear.
    button_->setProperty("selected", look.selected);
    const QString style =
        QStringLiteral(
            "#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }"
            " #%1 QToolButton { border: none; background: transparent; color: %4;"
            " padding: 3px 4px; font-weight: %5; }"
            " #%1 QToolButton:hover { color: %6; }"
            " #%1 QToolButton:focus { border: 1px solid %7; border-radius: 10px; }")
            .arg(objectName(), (look.selected ? p.surfacePanel : p.surfaceBackground).name(),
                 (look.selected ? p.accent : p.surfaceBorder).name(), p.textColor.name(),
                 look.selected ? QStringLiteral("bold") : QStringLiteral("normal"), p.accent.name(),
                 p.cream.name());
    if (style != styledFor_) {
        styledFor_ = style;
        setStyleSheet(style);
    }
    if (look.dot != dot_) {
        dot_ = look.dot;
        button_->setIcon(dotIcon(dot_, devicePixelRatioF()));
    }
    const QString shown = button_->fontMetrics().elidedText(look.text, Qt::ElideRight, 220);
    if (button_->text() != shown) {
        button_->setText(shown);
    }
    button_->setToolTip(look.tooltip);
    button_->setAccessibleName(look.text);
    button_->setAccessibleDescription(look.selected ? look.tooltip + QStringLiteral(", shown")
                                                    : look.tooltip);
    setToolTip(look.tooltip);

    ask_->setVisible(look.question.has_value());
    if (look.question && ask_->text() != *look.question) {
        ask_->setText(*look.question);
    }
    ask_->setStyleSheet(QStringLiteral("color: %1;").arg(p.warningColor.name()));

    if (close_ != nullptr) {
        close_->setIcon(crossIcon(p.textColor, devicePixelRatioF()));
        close_->setToolTip(look.closeText);
        close_->setAccessibleName(look.closeText + QStringLiteral(": ") + look.text);
    }
}

void TabChip::mousePressEvent(QMouseEvent* event) {
    event->setAccepted(event->button() == Qt::LeftButton);
}

void TabChip::mouseReleaseEvent(QMouseEvent* event) {
    // The box's own edge around the label shows the tab as well.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit chosen();
    }
}

}  // namespace corvane::ui
