#pragma once
// A window as a screen reader finds it, read through the same accessibility interfaces the
// accessibility bus reads: the shown elements below a widget, the controls among them that a person
// could not tell apart by ear, the Tab stops that say nothing, and a control's accessible actions.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>

namespace corvane::testing {

// Calls visit for every shown element from node down, depth first.
inline void walkAccessible(QAccessibleInterface* node,
                           const std::function<void(QAccessibleInterface&)>& visit) {
    if (node == nullptr || !node->isValid() || node->state().invisible) {
        return;
    }
    visit(*node);
    for (int i = 0; i < node->childCount(); ++i) {
        walkAccessible(node->child(i), visit);
    }
}

// Elements a person operates, which a screen reader must be able to name.
inline bool operated(QAccessible::Role role) {
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
        case QAccessible::PageTab:
        case QAccessible::Link:
        case QAccessible::ProgressBar:
            return true;
        default:
            return false;
    }
}

// One line per shown element that fails a person using a screen reader or the keyboard: a control
// without a name or that never takes focus, and any element whose name is an element key of the
// window ("consent-countdown").
inline std::string accessibilityFaults(QWidget* root) {
    QSet<QString> keys;
    for (const QObject* child : root->findChildren<QObject*>()) {
        if (!child->objectName().isEmpty()) {
            keys.insert(child->objectName());
        }
    }
    QStringList found;
    walkAccessible(QAccessible::queryAccessibleInterface(root), [&](QAccessibleInterface& node) {
        const QString name = node.text(QAccessible::Name);
        const QObject* object = node.object();
        const QString key = object != nullptr ? object->objectName() : QString();
        const QString kind = object != nullptr ? QString::fromLatin1(object->metaObject()->className())
                                               : QStringLiteral("role %1").arg(int(node.role()));
        if (name.trimmed().isEmpty() && operated(node.role())) {
            found << QStringLiteral("%1 (%2): no name").arg(key, kind);
        } else if (keys.contains(name)) {
            found << QStringLiteral("%1 (%2): named \"%3\"").arg(key, kind, name);
        }
        const auto* widget = qobject_cast<const QWidget*>(object);
        if (operated(node.role()) && node.role() != QAccessible::ProgressBar && widget != nullptr &&
            widget->isEnabled() && widget->focusPolicy() == Qt::NoFocus) {
            found << QStringLiteral("%1 (%2): takes no focus").arg(key, kind);
        }
    });
    return found.join(QLatin1Char('\n')).toStdString();
}

// One line per widget from root down that Tab stops at (shown, enabled, taking the focus from Tab)
// while a screen reader hears no name for it: a stop that says nothing.
inline std::string unnamedTabStops(QWidget* root) {
    QStringList found;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if ((widget->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !widget->isVisible() ||
            !widget->isEnabled() || widget->focusProxy() != nullptr) {
            continue;
        }
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
        if (node == nullptr || node->text(QAccessible::Name).trimmed().isEmpty()) {
            found << QStringLiteral("%1 (%2): a Tab stop without a name")
                         .arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()));
        }
    }
    return found.join(QLatin1Char('\n')).toStdString();
}

// Runs the widget's accessible action as a screen reader would; false when it does not offer it.
inline bool doAccessibleAction(QWidget* widget, const QString& action) {
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
    QAccessibleActionInterface* actions = node != nullptr ? node->actionInterface() : nullptr;
    if (actions == nullptr || !actions->actionNames().contains(action)) {
        return false;
    }
    actions->doAction(action);
    return true;
}

}  // namespace corvane::testing
