// A stand-in for the application library: tells what corvane_client handed it and how it showed
// the window, then ends the program.
#include <QCoreApplication>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

#include "corvane/app_entry.h"

extern "C" __attribute__((visibility("default"))) int corvaneAppStart(QMainWindow* window,
                                                                      const QStringList* arguments) {
    for (const QString& argument : *arguments) {
        std::printf("argument [%s]\n", qPrintable(argument));
    }
    // Once the event loop runs, the runner has shown the window.
    QTimer::singleShot(0, window, [window] {
        std::printf("window [%s] %dx%d %s\n", qPrintable(window->windowTitle()), window->width(),
                    window->height(), window->isMinimized() ? "minimised" : "normal");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return 0;
}
