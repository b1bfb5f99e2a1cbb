#include "ui/elements/vertical_scroll_area.h"

#include <QScrollBar>
#include <algorithm>

namespace corvane::ui {

VerticalScrollArea::VerticalScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize VerticalScrollArea::minimumSizeHint() const {
    QSize least = QScrollArea::minimumSizeHint();
    if (widget() != nullptr) {
        const int needed =
            widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
        least.setWidth(std::max(least.width(), needed));
    }
    return least;
}

QSize VerticalScrollArea::sizeHint() const {
    const QSize hint = QScrollArea::sizeHint();
    return {hint.width(), width() > 0 ? heightForWidth(width()) : hint.height()};
}

int VerticalScrollArea::heightForWidth(int width) const {
    const int frame = 2 * frameWidth();
    QWidget* content = widget();
    if (content == nullptr) {
        return QScrollArea::sizeHint().height();
    }
    const int inner = std::max(0, width - frame);
    const int height =
        content->hasHeightForWidth() ? content->heightForWidth(inner) : content->sizeHint().height();
    return height + frame;
}

}  // namespace corvane::ui
