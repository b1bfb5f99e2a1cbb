#include "ui/tabs/tab_chip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "theme/palette.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"

namespace corvane::ui {
namespace {

constexpr int kIconSide = 10;
constexpr int kCloseSide = 14;
// A tab's height: one line of text with room around it, as tabs have.
constexpr int kChipHeight = 32;
constexpr int kCloseBox = 22;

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

}  // namespace

TabChip::TabChip(int index, bool closable, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("session-tab-chip-%1").arg(index));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(kChipHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, closable ? 4 : 8, 0);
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
        close_->setFixedSize(kCloseBox, kCloseBox);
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
            "#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }"
            " #%1 QToolButton { border: 2px solid transparent; background: transparent; color: %4;"
            " border-radius: 11px; padding: 1px 4px; font-weight: %5; }"
            " #%1 QToolButton:hover { color: %6; }"
            " #%1 QToolButton:focus { border-color: %7; }"
            " #%1 QToolButton#%8 { padding: 0px; }"
            " #%1 QToolButton#%8:hover { background: %9; }")
            .arg(objectName(), (look.selected ? p.surfacePanel : p.surfaceBackground).name(),
                 (look.selected ? p.accent : p.surfaceBorder).name(), p.textColor.name(),
                 look.selected ? QStringLiteral("bold") : QStringLiteral("normal"), p.accent.name(),
                 p.cream.name(), close_ != nullptr ? close_->objectName() : QStringLiteral("none"),
                 p.surfaceBorder.name());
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
    setReaderName(*button_, look.text);
    setReaderDescription(*button_, look.selected ? look.tooltip + QStringLiteral(", shown") : look.tooltip);
    setToolTip(look.tooltip);

    ask_->setVisible(look.question.has_value());
    if (look.question && ask_->text() != *look.question) {
        ask_->setText(*look.question);
    }
    ask_->setStyleSheet(QStringLiteral("color: %1;").arg(p.warningColor.name()));

    if (close_ != nullptr) {
        close_->setIcon(lineIcon(LineIcon::Close, p.textColor, kCloseSide));
        close_->setToolTip(look.closeText);
        setReaderName(*close_, look.closeText + QStringLiteral(": ") + look.text);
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
