#pragma once
// What a person cannot read whole in a shown window or part of one.
#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>
#include <string>

namespace corvane::testing {

// A scroll area that scrolls sideways or holds content wider than itself, and a text or button
// narrower than it needs, cut at the right by what holds it, a button lower than its label needs,
// or wrapped lines below a text's height.
inline std::string cutOff(QWidget& root) {
    QStringList found;
    for (QScrollArea* scroll : root.findChildren<QScrollArea*>()) {
        if (!scroll->isVisible()) {
            continue;
        }
        if (scroll->horizontalScrollBar()->isVisible()) {
            found << scroll->objectName() + ": scrolls sideways";
        }
        if (scroll->widget() != nullptr && scroll->widget()->width() > scroll->viewport()->width()) {
            found << scroll->objectName() + ": content wider than the area";
        }
    }
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        auto* label = qobject_cast<QLabel*>(widget);
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (!widget->isVisible() || (label == nullptr && button == nullptr)) {
            continue;
        }
        const QString key = widget->objectName() + " \"" + (label ? label->text() : button->text()) + "\"";
        const QRect shown = widget->visibleRegion().boundingRect();
        if (widget->minimumSizeHint().width() > widget->width()) {
            found << key + ": narrower than it needs";
        } else if (!shown.isEmpty() && shown.right() < widget->rect().right()) {
            found << key + ": cut at the right";
        } else if (button != nullptr && widget->minimumSizeHint().height() > widget->height()) {
            found << key + ": lower than it needs";
        } else if (label != nullptr && label->wordWrap() &&
                   label->height() < label->heightForWidth(label->width())) {
            found << key + ": lines cut";
        }
    }
    return found.join(QLatin1Char('\n')).toStdString();
}

}  // namespace corvane::testing
