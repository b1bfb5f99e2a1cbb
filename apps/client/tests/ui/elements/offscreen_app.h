#pragma once
// The process's QApplication on the offscreen platform for the widget tests of the main window.
#include <QApplication>

#include "corvane/testing/qt_application.h"

namespace corvane::testing {

inline QApplication& offscreenApp() {
    return offscreenApplication<QApplication>("ui_test");
}

// The process's QApplication on the X server of $DISPLAY where there is one (the harness's), so
// that windows are laid out as a person's are, with the sizes the server settles; offscreen
// without. Called before anything else makes the application object.
inline QApplication& windowApp() {
    if (QCoreApplication::instance() == nullptr && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        makeApplication<QApplication>("ui_window_test");
    }
    return offscreenApp();
}

}  // namespace corvane::testing
