#pragma once
// One QApplication on the offscreen platform for a widget test program.
#include <QApplication>

namespace corvane::testing {

inline QApplication& offscreenApp() {
    static int argc = 1;
    static char name[] = "ui_test";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *instance;
}

}  // namespace corvane::testing
