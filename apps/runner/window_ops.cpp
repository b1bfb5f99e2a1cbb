#include "window_ops.h"

#include <QWidget>

namespace corvane::runner {

void presentWindow(QWidget& window) {
    if (window.isMinimized()) {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    }
    window.show();
    window.raise();
    window.activateWindow();
}

void minimizeWindow(QWidget& window) {
    window.showMinimized();
}

}  // namespace corvane::runner
