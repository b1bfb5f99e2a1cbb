#include "ui/elements/chat_bubble.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "locale/time_zone.h"
#include "theme/palette.h"
#include "theme/text_role.h"

namespace corvane::ui {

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
    column->setContentsMargins(12, 8, 12, 8);
    const Qt::Alignment side = fromSelf ? Qt::AlignRight : Qt::AlignLeft;
    auto* message = new QLabel(text, bubble);
    message->setObjectName(QStringLiteral("chat-text"));
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextRole(*message, TextRole::Text);
    column->addWidget(message, 0, side);
    auto* captionLabel = new QLabel(caption(sender, time), bubble);
    captionLabel->setObjectName(QStringLiteral("chat-caption"));
    setTextRole(*captionLabel, TextRole::Muted);
    column->addWidget(captionLabel, 0, side);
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

}  // namespace corvane::ui
