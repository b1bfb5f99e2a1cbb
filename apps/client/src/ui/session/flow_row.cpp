#include "ui/session/flow_row.h"

#include <QWidget>
#include <algorithm>

namespace corvane::ui {

FlowRow::FlowRow(int spacing, int rowSpacing, QWidget* parent, Qt::Alignment rows)
    : QLayout(parent), spacing_(spacing), rowSpacing_(rowSpacing), rows_(rows) {
    setContentsMargins(0, 0, 0, 0);
}

FlowRow::~FlowRow() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowRow::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* FlowRow::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowRow::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

void FlowRow::setOneRowHint(bool oneRow) {
    if (oneRowHint_ != oneRow) {
        oneRowHint_ = oneRow;
        invalidate();
    }
}

QSize FlowRow::sizeHint() const {
    if (!oneRowHint_) {
        return minimumSize();
    }
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : items_) {
        if (!item->isEmpty()) {
            width += item->sizeHint().width();
            height = std::max(height, item->sizeHint().height());
            ++shown;
        }
    }
    const QMargins margins = contentsMargins();
    return QSize(width + std::max(0, shown - 1) * spacing_ + margins.left() + margins.right(),
                 height + margins.top() + margins.bottom());
}

QSize FlowRow::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) {
        if (!item->isEmpty()) {
            size = size.expandedTo(item->minimumSize());
        }
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int FlowRow::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

void FlowRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowRow::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int top = area.top();
    QList<QLayoutItem*> row;
    int rowWidth = 0;
    int rowHeight = 0;
    auto finishRow = [&] {
        int x =
            area.left() + (rows_.testFlag(Qt::AlignHCenter) ? std::max(0, (area.width() - rowWidth) / 2) : 0);
        for (QLayoutItem* item : row) {
            const QSize hint = item->sizeHint();
            if (apply) {
                item->setGeometry(QRect(QPoint(x, top + (rowHeight - hint.height()) / 2), hint));
            }
            x += hint.width() + spacing_;
        }
        top += rowHeight + rowSpacing_;
        row.clear();
        rowWidth = 0;
        rowHeight = 0;
    };
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        const int wider = row.isEmpty() ? hint.width() : rowWidth + spacing_ + hint.width();
        if (!row.isEmpty() && wider > area.width()) {
            finishRow();
        }
        rowWidth = row.isEmpty() ? hint.width() : rowWidth + spacing_ + hint.width();
        rowHeight = std::max(rowHeight, hint.height());
        row.append(item);
    }
    if (!row.isEmpty()) {
        finishRow();
    }
    const QMargins margins = contentsMargins();
    return std::max(0, top - rowSpacing_ - rect.top()) + margins.bottom();
}

}  // namespace corvane::ui
