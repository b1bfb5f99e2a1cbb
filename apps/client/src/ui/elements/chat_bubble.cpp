#include "ui/elements/chat_bubble.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "locale/time_zone.h"
#include "theme/palette.h"
#include "theme/text_role.h"

namespace corvane::ui {

namespace {

// The bubble's padding around its text, and the gap above and below it in its row.
constexpr int kPaddingH = 12;
constexpr int kPaddingV = 8;
constexpr int kGap = 2;
// The least a text keeps, so that a word of a few letters stands on its line.
constexpr int kLeastText = 48;
// The row a bubble asks for when nothing gave it one yet.
constexpr int kHintRow = 400;

// A wrapped text breaks a word longer than its line anywhere, so it gets by with little width.
class BubbleText : public QLabel {
public:
    BubbleText(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(true); }

    QSize minimumSizeHint() const override {
        const QSize least = QLabel::minimumSizeHint();
        return {std::min(least.width(), kLeastText), least.height()};
    }
};

// The widest a bubble's text may be in a row of that width: four fifths of the row, less the
// bubble's padding.
int textRoom(int rowWidth) {
    return std::max(kLeastText, rowWidth * 4 / 5 - 2 * kPaddingH);
}

int widestLine(const QLabel& label) {
    int widest = 0;
    for (const QString& line : label.text().split(QLatin1Char('\n'))) {
        widest = std::max(widest, label.fontMetrics().horizontalAdvance(line));
    }
    // The text's layout rounds its advances up.
    return widest + 2;
}

}  // namespace

ChatBubble::ChatBubble(const QString& text, const QString& sender, bool fromSelf,
                       const std::optional<QDateTime>& time, QWidget* parent)
    : QWidget(parent), fromSelf_(fromSelf) {
    bubble_ = new QFrame(this);
    bubble_->setObjectName(QStringLiteral("chat-bubble"));
    bubble_->setAttribute(Qt::WA_StyledBackground);
    paintBubble();
    // The texts fill the bubble's width, so their height is the one for the width they get.
    auto* column = new QVBoxLayout(bubble_);
    column->setContentsMargins(kPaddingH, kPaddingV, kPaddingH, kPaddingV);
    message_ = new BubbleText(text, bubble_);
    message_->setObjectName(QStringLiteral("chat-text"));
    message_->setTextFormat(Qt::PlainText);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextRole(*message_, TextRole::Text);
    column->addWidget(message_);
    caption_ = new BubbleText(caption(sender, time), bubble_);
    caption_->setObjectName(QStringLiteral("chat-caption"));
    caption_->setAlignment(fromSelf ? Qt::AlignRight : Qt::AlignLeft);
    setTextRole(*caption_, TextRole::Muted);
    column->addWidget(caption_);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ChatBubble::paintBubble() {
    const Palette& p = corvane::palette();
    paintedWith_ = &p;
    // The corner nearest the bubble's own edge at the bottom is sharp.
    bubble_->setStyleSheet(
        QStringLiteral("QFrame#chat-bubble { background: %1; border-radius: 12px; %2: 0px; }")
            .arg((fromSelf_ ? p.chatMine : p.chatTheirs).name(),
                 fromSelf_ ? QStringLiteral("border-bottom-right-radius")
                           : QStringLiteral("border-bottom-left-radius")));
}

void ChatBubble::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && paintedWith_ != &corvane::palette()) {
        paintBubble();
    }
}

QString ChatBubble::caption(const QString& sender, const std::optional<QDateTime>& time) {
    return time ? sender + QStringLiteral(" · ") + clockText(*time) : sender;
}

int ChatBubble::ownTextWidth() const {
    return std::max(widestLine(*message_), widestLine(*caption_));
}

int ChatBubble::bubbleWidth(int rowWidth) const {
    return std::min(rowWidth, std::min(ownTextWidth(), textRoom(rowWidth)) + 2 * kPaddingH);
}

QSize ChatBubble::sizeHint() const {
    const int width = bubbleWidth(kHintRow);
    return {width, bubble_->heightForWidth(width) + 2 * kGap};
}

QSize ChatBubble::minimumSizeHint() const {
    // One line each; the height the row gives follows its width.
    return {std::min(ownTextWidth(), kLeastText) + 2 * kPaddingH,
            bubble_->minimumSizeHint().height() + 2 * kGap};
}

int ChatBubble::heightForWidth(int width) const {
    return bubble_->heightForWidth(bubbleWidth(width)) + 2 * kGap;
}

bool ChatBubble::event(QEvent* event) {
    // A text's new font or style changes what the bubble needs.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void ChatBubble::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void ChatBubble::place() {
    const int width = bubbleWidth(this->width());
    bubble_->setGeometry(fromSelf_ ? this->width() - width : 0, kGap, width, height() - 2 * kGap);
}

}  // namespace corvane::ui
