#include "ui/elements/chat_bubble.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "locale/time_zone.h"
#include "theme/palette.h"
#include "theme/text_role.h"

namespace corvane::ui {

namespace {

// The bubble's padding beside its text.
constexpr int kPaddingH = 12;
// The least a text keeps, so that a word of a few letters stands on its line.
constexpr int kLeastText = 48;

// A wrapped text that asks for its own width on as few lines as its room allows, rather than the
// narrow block a wrapped label asks for, and gets by with little: a long word is cut at the
// bubble's edge rather than widening the list.
class BubbleText : public QLabel {
public:
    BubbleText(const QString& text, QWidget* parent) : QLabel(text, parent) {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
    }

    QSize sizeHint() const override {
        const QMargins margins = contentsMargins();
        int widest = 0;
        for (const QString& line : text().split(QLatin1Char('\n'))) {
            widest = std::max(widest, fontMetrics().horizontalAdvance(line));
        }
        const int width = std::min(widest + margins.left() + margins.right() + 1, maximumWidth());
        return QSize(width, heightForWidth(width));
    }

    QSize minimumSizeHint() const override {
        // The height follows the width the layout gives (height for width), not this least one.
        const QSize hint = sizeHint();
        return QSize(std::min(hint.width(), kLeastText), hint.height());
    }
};

}  // namespace

ChatBubble::ChatBubble(const QString& text, const QString& sender, bool fromSelf,
                       const std::optional<QDateTime>& time, QWidget* parent)
    : QWidget(parent) {
    const Palette& p = corvane::palette();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    auto* bubble = new QFrame(this);
    bubble->setObjectName(QStringLiteral("chat-bubble"));
    bubble->setAttribute(Qt::WA_StyledBackground);
    // The corner nearest the bubble's own edge at the bottom is sharp.
    bubble->setStyleSheet(
        QStringLiteral("QFrame#chat-bubble { background: %1; border-radius: 12px; %2: 0px; }")
            .arg((fromSelf ? p.chatMine : p.chatTheirs).name(),
                 fromSelf ? QStringLiteral("border-bottom-right-radius")
                          : QStringLiteral("border-bottom-left-radius")));
    auto* column = new QVBoxLayout(bubble);
    column->setContentsMargins(kPaddingH, 8, kPaddingH, 8);
    const Qt::Alignment side = fromSelf ? Qt::AlignRight : Qt::AlignLeft;
    message_ = new BubbleText(text, bubble);
    message_->setObjectName(QStringLiteral("chat-text"));
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextRole(*message_, TextRole::Text);
    column->addWidget(message_, 0, side);
    caption_ = new BubbleText(caption(sender, time), bubble);
    caption_->setObjectName(QStringLiteral("chat-caption"));
    setTextRole(*caption_, TextRole::Muted);
    column->addWidget(caption_, 0, side);
    if (fromSelf) {
        row->addStretch();
    }
    row->addWidget(bubble);
    if (!fromSelf) {
        row->addStretch();
    }
}

QString ChatBubble::caption(const QString& sender, const std::optional<QDateTime>& time) {
    return time ? sender + QStringLiteral(" · ") + clockText(*time) : sender;
}

int ChatBubble::textRoom(int rowWidth) {
    return std::max(kLeastText, rowWidth * 4 / 5 - 2 * kPaddingH);
}

void ChatBubble::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int room = textRoom(width());
    if (message_->maximumWidth() != room) {
        message_->setMaximumWidth(room);
        caption_->setMaximumWidth(room);
        message_->updateGeometry();
        caption_->updateGeometry();
    }
}

}  // namespace corvane::ui
