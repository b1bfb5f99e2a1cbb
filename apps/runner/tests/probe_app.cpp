// A stand-in for the application library: tells what corvane_client handed it and how it showed
// the window, then ends the program. With CORVANE_PROBE_STAY set it keeps running instead and
// tells each time its minimised window is brought back up ("raised"). With CORVANE_PROBE_CLOSE set
// it asks the runner to keep running on close, closes the window, tells what became of it and
// then asks the runner to quit. With CORVANE_PROBE_NOTE set it minimises the window, raises a
// desktop notice and tells what the runner answered, and ends once a click on the notice brought
// the window up and reached it ("activated").
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

#include "corvane/app_entry.h"
#include "corvane/runner_channels.h"

namespace {

struct RaiseWatch : QObject {
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QMainWindow*>(watched);
        if (event->type() == QEvent::WindowStateChange && !window->isMinimized()) {
            std::printf("raised\n");
            std::fflush(stdout);
        }
        return false;
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int corvaneAppStart(QMainWindow* window,
                                                                      const QStringList* arguments,
                                                                      corvane::RunnerChannels* channels) {
    for (const QString& argument : *arguments) {
        std::printf("argument [%s]\n", qPrintable(argument));
    }
    if (!qEnvironmentVariableIsEmpty("CORVANE_PROBE_CLOSE")) {
        QTimer::singleShot(0, window, [window, channels] {
            channels->tray.setAppHandler([](const QString& method, const QVariant&) {
                std::printf("tray [%s]\n", qPrintable(method));
                return corvane::ChannelReply::success(true);
            });
            channels->tray.callRunner(
                QStringLiteral("update"),
                QVariantMap{{QStringLiteral("keepRunning"), true}, {QStringLiteral("canHide"), false}});
            const bool closed = window->close();
            std::printf("close [%s] %s\n", closed ? "closed" : "kept",
                        window->isMinimized() ? "minimised" : "normal");
            std::fflush(stdout);
            channels->window.callRunner(QStringLiteral("quit"));
        });
        return 0;
    }
    if (!qEnvironmentVariableIsEmpty("CORVANE_PROBE_NOTE")) {
        channels->attention.setAppHandler([window](const QString& method, const QVariant& arguments) {
            std::printf("%s [%s] window %s\n", qPrintable(method),
                        qPrintable(arguments.toMap().value(QStringLiteral("id")).toString()),
                        window->isMinimized() ? "minimised" : "normal");
            std::fflush(stdout);
            QCoreApplication::quit();
            return corvane::ChannelReply::success();
        });
        QTimer::singleShot(0, window, [window, channels] {
            window->showMinimized();
            const corvane::ChannelReply reply = channels->attention.callRunner(
                QStringLiteral("notify"),
                QVariantMap{{QStringLiteral("id"), QStringLiteral("chat:s1")},
                            {QStringLiteral("title"), QStringLiteral("New message from Ana")},
                            {QStringLiteral("body"), QStringLiteral("hello")}});
            std::printf("notify %s\n", reply.value.toBool() ? "shown" : "not shown");
            std::fflush(stdout);
        });
        return 0;
    }
    const bool stay = !qEnvironmentVariableIsEmpty("CORVANE_PROBE_STAY");
    // Once the event loop runs, the runner has shown the window.
    QTimer::singleShot(0, window, [window, stay] {
        std::printf("window [%s] %dx%d %s\n", qPrintable(window->windowTitle()), window->width(),
                    window->height(), window->isMinimized() ? "minimised" : "normal");
        std::fflush(stdout);
        if (stay) {
            window->installEventFilter(new RaiseWatch(window));
        } else {
            QCoreApplication::quit();
        }
    });
    return 0;
}
