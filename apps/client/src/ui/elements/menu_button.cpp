#include "ui/elements/menu_button.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace corvane::ui {

namespace {

// Qt's own interface for a tool button that pops its menu up at once offers only "showMenu", and
// that does nothing for such a button; nor does it offer focus.
class MenuButtonAccessible : public QAccessibleWidget {
public:
    explicit MenuButtonAccessible(MenuButton* button) : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override {
        if (!button()->isEnabled()) {
            return {};
        }
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (!button()->isEnabled()) {
            return;
        }
        if (action == showMenuAction() || action == pressAction()) {
            // The menu runs its own event loop until it closes: it opens after the caller's event,
            // as it does after a click.
            QMetaObject::invokeMethod(button(), &QToolButton::showMenu, Qt::QueuedConnection);
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

private:
    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }
};

QAccessibleInterface* menuButtonAccessible(const QString& className, QObject* object) {
    auto* button = qobject_cast<MenuButton*>(object);
    if (button == nullptr || className != QLatin1String(MenuButton::staticMetaObject.className())) {
        return nullptr;
    }
    return new MenuButtonAccessible(button);
}

}  // namespace

MenuButton::MenuButton(QWidget* parent) : QToolButton(parent) {
    static const bool accessible = [] {
        QAccessible::installFactory(&menuButtonAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setPopupMode(QToolButton::InstantPopup);
}

}  // namespace corvane::ui
