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

}  // namespace corvane::ui
