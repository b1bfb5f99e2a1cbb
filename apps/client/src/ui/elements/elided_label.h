#pragma once
// A text that takes the room its layout gives it and no more: cut with an ellipsis where it does
// not fit, on one line or broken between words onto a few lines. Its tooltip and accessible name
// carry the whole text, so the cut never hides it from a person.
#include <QLabel>
#include <QStringList>

namespace corvane::ui {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(int lines = 1, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }
    // The shown text lacks part of the whole.
    bool isCut() const { return cut_; }

    // Asks for the whole text on one line, but gets by with any width; as high as its lines.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The lines that show `text` in `width` with that font: broken between words, at most `lines`
    // of them, the last cut with an ellipsis where the rest does not fit.
    static QStringList cutToLines(const QString& text, const QFont& font, int width, int lines);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit();

    int lines_;
    QString full_;
    bool cut_ = false;
};

}  // namespace corvane::ui
