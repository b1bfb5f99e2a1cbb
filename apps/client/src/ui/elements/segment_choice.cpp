#include "ui/elements/segment_choice.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QKeyEvent>
#include <algorithm>

namespace corvane::ui {

int segmentAfterKey(int current, int count, int key) {
    if (count <= 0) {
        return -1;
    }
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            return std::max(0, current - 1);
        case Qt::Key_Right:
        case Qt::Key_Down:
            return std::min(count - 1, current + 1);
        case Qt::Key_Home:
            return 0;
        case Qt::Key_End:
            return count - 1;
        default:
            return -1;
    }
}

SegmentChoice::SegmentChoice(QObject* parent) : QObject(parent), group_(new QButtonGroup(this)) {
    group_->setExclusive(true);
    // Toggled, not clicked: a screen reader's toggle action turns a segment on without a click.
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (!on) {
            return;
        }
        keepFocusOnChoice();
        if (!quiet_) {
            emit chosen(id);
        }
    });
}

void SegmentChoice::add(QAbstractButton* segment) {
    segment->setCheckable(true);
    segment->installEventFilter(this);
    group_->addButton(segment, int(group_->buttons().size()));
    keepFocusOnChoice();
}

void SegmentChoice::show(int index) {
    QAbstractButton* segment = group_->button(index);
    if (segment == nullptr || segment->isChecked()) {
        return;
    }
    quiet_ = true;
    segment->setChecked(true);
    quiet_ = false;
}

void SegmentChoice::keepFocusOnChoice() {
    QAbstractButton* chosenOne = group_->checkedButton();
    bool handOver = false;
    for (QAbstractButton* segment : group_->buttons()) {
        const bool chosenHere = segment == chosenOne || chosenOne == nullptr;
        segment->setFocusPolicy(chosenHere ? Qt::StrongFocus : Qt::ClickFocus);
        handOver = handOver || (!chosenHere && segment->hasFocus());
    }
    if (handOver) {
        chosenOne->setFocus(Qt::OtherFocusReason);
    }
}

bool SegmentChoice::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const int current = group_->id(qobject_cast<QAbstractButton*>(watched));
    const int next = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
                         ? segmentAfterKey(current, int(group_->buttons().size()), key->key())
                         : -1;
    if (current < 0 || next < 0) {
        return QObject::eventFilter(watched, event);
    }
    QAbstractButton* target = group_->button(next);
    if (target->isEnabled()) {
        target->setChecked(true);
        target->setFocus(next < current ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    }
    return true;
}

}  // namespace corvane::ui
