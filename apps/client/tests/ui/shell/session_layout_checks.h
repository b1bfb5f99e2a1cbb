#pragma once
// What a person sees of the session's layout in a main window: how many rows the toolbar's
// controls stand in, how much of the window's height the remote view gets, and where a menu
// button's menu opens.
#include <QAbstractButton>
#include <QList>
#include <QMenu>
#include <QRect>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "corvane/testing/wait_until.h"

namespace corvane::testing {

// The rows of the shown toolbar's controls (buttons and the role chip), by their middles.
inline int toolbarRows(QWidget* toolbar) {
    QList<int> rows;
    for (QWidget* control : toolbar->findChildren<QWidget*>()) {
        if (control->isVisible() && (qobject_cast<QAbstractButton*>(control) != nullptr ||
                                     control->objectName() == QLatin1String("toolbar-role"))) {
            const int middle = control->mapTo(toolbar, control->rect().center()).y();
            if (std::none_of(rows.begin(), rows.end(),
                             [&](int row) { return std::abs(row - middle) <= 4; })) {
                rows << middle;
            }
        }
    }
    return int(rows.size());
}

// The remote view's share of the window's height.
inline double remoteShare(QWidget& window, QWidget* remoteView) {
    return window.height() > 0 ? double(remoteView->height()) / window.height() : 0.0;
}

// Opens the button's menu and tells where it stood on the screen, or nothing when it did not open.
// The menu runs a loop of its own while it is open: a timer in that loop notes where it stands and
// closes it.
inline std::optional<QRect> openedMenuAt(QToolButton& button) {
    QMenu* menu = button.menu();
    QRect shownAt;
    QTimer probe;
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (menu->isVisible()) {
            shownAt = menu->geometry();
            menu->close();
        }
    });
    probe.start();
    QMetaObject::invokeMethod(&button, &QToolButton::showMenu, Qt::QueuedConnection);
    if (!waitUntil([&] { return !shownAt.isNull() && !menu->isVisible(); })) {
        return std::nullopt;
    }
    return shownAt;
}

}  // namespace corvane::testing
