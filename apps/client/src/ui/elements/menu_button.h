#pragma once
// A button that opens its menu when pressed. A click, Space, and its accessible actions ("showMenu"
// and "press", as a screen reader offers them) all open the menu, and it takes focus from the
// accessibility bus like any other control. Its accessible name is the one set on it.
#include <QToolButton>

namespace corvane::ui {

class MenuButton : public QToolButton {
    Q_OBJECT
public:
    explicit MenuButton(QWidget* parent = nullptr);
};

}  // namespace corvane::ui
