#pragma once
// One chat message: own messages at the right in the palette's own-bubble colour, the partner's at
// the left; under the text the sender and, when known, the time of day. A bubble is as wide as its
// text, up to four fifths of its row; a longer text wraps within that, and the bubble is as high
// as its text at the width it is given.
#include <QDateTime>
#include <QWidget>
#include <optional>

class QFrame;
class QLabel;

namespace corvane {
struct Palette;
}

namespace corvane::ui {

class ChatBubble : public QWidget {
    Q_OBJECT
public:
    ChatBubble(const QString& text, const QString& sender, bool fromSelf,
               const std::optional<QDateTime>& time, QWidget* parent = nullptr);

    // "You · 1:07 PM", or the sender alone without a time.
    static QString caption(const QString& sender, const std::optional<QDateTime>& time);

    QSize sizeHint() const override;
    // Narrow, so that a bubble never holds its row wider than it is.
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The widest of the text's and the caption's lines, unwrapped.
    int ownTextWidth() const;
    // The bubble's width in a row of that width: its text's own width up to the text's room.
    int bubbleWidth(int rowWidth) const;
    void place();
    // The bubble's colour from the palette in use.
    void paintBubble();

    bool fromSelf_;
    const Palette* paintedWith_ = nullptr;
    QFrame* bubble_;
    QLabel* message_;
    QLabel* caption_;
};

}  // namespace corvane::ui
