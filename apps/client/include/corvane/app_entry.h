#pragma once
// The one entry point of the application library. The runner creates the QApplication and the main
// window, loads the library, looks this symbol up and calls it with every command-line argument
// after the program name. The application then owns the window's content.
#include <QStringList>

class QMainWindow;

extern "C" {
// Returns 0 when the application started.
using CorvaneAppStart = int (*)(QMainWindow* window, const QStringList* arguments);
int corvaneAppStart(QMainWindow* window, const QStringList* arguments);
}

inline constexpr const char* kCorvaneAppStartSymbol = "corvaneAppStart";
