#pragma once
// One chat message: own messages at the right in the palette's own-bubble colour, the partner's at
// the left; under the text the sender and, when known, the time of day. A bubble is as wide as its
// text, up to four fifths of the row; a longer text wraps within that.
#include <QDateTime>
#include <QWidget>
#include <optional>

class QLabel;

namespace corvane::ui {

class ChatBubble : public QWidget {
    Q_OBJECT
public:
    ChatBubble(const QString& text, const QString& sender, bool fromSelf,
               const std::optional<QDateTime>& time, QWidget* parent = nullptr);

    // "You · 1:07 PM", or the sender alone without a time.
    static QString caption(const QString& sender, const std::optional<QDateTime>& time);
    // The widest a bubble's text may be in a row of that width.
    static int textRoom(int rowWidth);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* message_;
    QLabel* caption_;
};

}  // namespace corvane::ui
