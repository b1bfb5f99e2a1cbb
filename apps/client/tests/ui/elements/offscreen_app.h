#pragma once
// The process's QApplication on the offscreen platform for the widget tests of the main window.
#include <QApplication>

#include "corvane/testing/qt_application.h"

namespace corvane::testing {

inline QApplication& offscreenApp() {
    return offscreenApplication<QApplication>("ui_test");
}

}  // namespace corvane::testing
