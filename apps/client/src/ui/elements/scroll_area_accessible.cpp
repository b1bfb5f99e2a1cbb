#include "ui/elements/scroll_area_accessible.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QScrollBar>

namespace corvane::ui {

namespace {

// Qt's own interface for a scroll area hands back the child at whatever number it is asked for. A
// screen reader counts the children and then asks for each; when a scroll bar goes in between (the
// page grows shorter or is hidden), it asks for one past the last, and Qt reads beyond the end of
// its list and takes what lies there for a widget: the application crashes.
class ScrollAreaAccessible : public QAccessibleWidget {
public:
    explicit ScrollAreaAccessible(QAbstractScrollArea* area) : QAccessibleWidget(area, QAccessible::Client) {}

    bool isValid() const override { return QAccessibleWidget::isValid() && area()->viewport() != nullptr; }

    int childCount() const override { return static_cast<int>(shownChildren().size()); }

    QAccessibleInterface* child(int index) const override {
        const QWidgetList children = shownChildren();
        if (index < 0 || index >= children.size()) {
            return nullptr;
        }
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) {
            return -1;
        }
        return static_cast<int>(shownChildren().indexOf(qobject_cast<QWidget*>(child->object())));
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        if (!area()->isVisible()) {
            return nullptr;
        }
        for (QWidget* child : shownChildren()) {
            if (QRect(child->mapToGlobal(QPoint(0, 0)), child->size()).contains(x, y)) {
                return QAccessible::queryAccessibleInterface(child);
            }
        }
        return nullptr;
    }

private:
    QAbstractScrollArea* area() const { return static_cast<QAbstractScrollArea*>(widget()); }

    // The view, then each scroll bar's holder while the bar is shown, then the corner widget while
    // it is shown: the children Qt names, in its order.
    QWidgetList shownChildren() const {
        QWidgetList children;
        if (QWidget* view = area()->viewport()) {
            children.append(view);
        }
        for (const QScrollBar* bar : {area()->horizontalScrollBar(), area()->verticalScrollBar()}) {
            if (bar != nullptr && bar->isVisible() && bar->parentWidget() != nullptr) {
                children.append(bar->parentWidget());
            }
        }
        if (QWidget* corner = area()->cornerWidget(); corner != nullptr && corner->isVisible()) {
            children.append(corner);
        }
        return children;
    }
};

// A scroll area's view hands the focus on to its area (its focus proxy), and Qt then tells the
// reader that the view has the focus whenever the area has it: beside a focused text field a
// reader hears of a focused filler that says nothing. The view has the focus only when it is the
// focused widget itself.
class ViewAccessible : public QAccessibleWidget {
public:
    explicit ViewAccessible(QWidget* view) : QAccessibleWidget(view, QAccessible::Client) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = QApplication::focusWidget() == widget();
        return state;
    }
};

// The view of a scroll area (Qt's, or one set in its place).
bool isAreaView(const QObject* object) {
    const auto* area =
        object->parent() != nullptr ? qobject_cast<const QAbstractScrollArea*>(object->parent()) : nullptr;
    return area != nullptr && area->viewport() == object;
}

QAccessibleInterface* scrollAreaAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("QWidget") && object != nullptr && object->isWidgetType() &&
        isAreaView(object)) {
        return new ViewAccessible(static_cast<QWidget*>(object));
    }
    auto* area = qobject_cast<QAbstractScrollArea*>(object);
    if (area == nullptr ||
        (className != QLatin1String("QScrollArea") && className != QLatin1String("QAbstractScrollArea"))) {
        return nullptr;
    }
    return new ScrollAreaAccessible(area);
}

}  // namespace

void installScrollAreaAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(&scrollAreaAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace corvane::ui
