#include "ui/elements/elided_label.h"

#include "ui/elements/reader_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>
#include <algorithm>

namespace corvane::ui {

ElidedLabel::ElidedLabel(int lines, QWidget* parent) : QLabel(parent), lines_(std::max(1, lines)) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void ElidedLabel::setFullText(const QString& text) {
    if (text == full_ && !QLabel::text().isEmpty()) {
        return;
    }
    full_ = text;
    setToolTip(text);
    setReaderName(*this, text);
    updateGeometry();
    fit();
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    return QSize(metrics.horizontalAdvance(full_) + margins.left() + margins.right() + 1,
                 lines_ * metrics.lineSpacing() + margins.top() + margins.bottom());
}

QSize ElidedLabel::minimumSizeHint() const {
    return QSize(0, sizeHint().height());
}

QStringList ElidedLabel::cutToLines(const QString& text, const QFont& font, int width, int lines) {
    const QFontMetrics metrics(font);
    QStringList shown;
    if (text.isEmpty() || width <= 0) {
        return shown;
    }
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (shown.size() + 1 == lines) {
            // The last line holds the rest, cut where it does not fit.
            shown << metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        shown << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return shown;
}

void ElidedLabel::fit() {
    const QMargins margins = contentsMargins();
    const int room = width() - margins.left() - margins.right();
    // Before its first layout the whole text stands; the first resize cuts it.
    const QStringList shown = room > 0 ? cutToLines(full_, font(), room, lines_) : QStringList{full_};
    const QString joined = shown.join(QLatin1Char('\n'));
    QString plain = joined;
    plain.replace(QLatin1Char('\n'), QLatin1Char(' '));
    cut_ = plain.simplified() != full_.simplified();
    // An empty text keeps its lines' height with a single blank.
    setText(joined.isEmpty() ? QStringLiteral(" ") : joined);
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        fit();
    }
}

}  // namespace corvane::ui
