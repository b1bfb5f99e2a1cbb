#pragma once
// The one entry point of the application library. The runner creates the QApplication and the main
// window, loads the library, looks this symbol up and calls it with every command-line argument
// after the program name and the method channels to the runner (which outlive the window). The
// application then owns the window's content.
#include <QStringList>

class QMainWindow;
namespace corvane {
struct RunnerChannels;
}

extern "C" {
// Returns 0 when the application started.
using CorvaneAppStart = int (*)(QMainWindow* window, const QStringList* arguments,
                                corvane::RunnerChannels* channels);
int corvaneAppStart(QMainWindow* window, const QStringList* arguments, corvane::RunnerChannels* channels);
}

inline constexpr const char* kCorvaneAppStartSymbol = "corvaneAppStart";
