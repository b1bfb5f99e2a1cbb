#pragma once
// What a person sees of the session's layout in a main window: how many rows the toolbar's
// controls stand in and how much of the window's height the remote view gets.
#include <QAbstractButton>
#include <QList>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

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

}  // namespace corvane::testing
