#pragma once
// One chat message: own messages at the right in the palette's own-bubble colour, the partner's at
// the left; under the text the sender and, when known, the time of day.
#include <QDateTime>
#include <QWidget>
#include <optional>

namespace corvane::ui {

class ChatBubble : public QWidget {
    Q_OBJECT
public:
    ChatBubble(const QString& text, const QString& sender, bool fromSelf,
               const std::optional<QDateTime>& time, QWidget* parent = nullptr);

    // "You · 1:07 PM", or the sender alone without a time.
    static QString caption(const QString& sender, const std::optional<QDateTime>& time);
};

}  // namespace corvane::ui
