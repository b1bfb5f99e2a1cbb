// corvane_client: creates the application and its main window, loads the application library and
// starts it with every argument after the program name.
#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMainWindow>
#include <cstdio>

#include "attention_notifier.h"
#include "corvane/app_entry.h"
#include "corvane/runner_channels.h"
#include "dbus_notice_service.h"
#include "qt_window_port.h"
#include "runner_window.h"
#include "single_instance.h"
#include "window_ops.h"

namespace {

QString applicationLibraryPath() {
    const QByteArray overridden = qgetenv("CORVANE_APP_LIBRARY");
    if (!overridden.isEmpty()) {
        return QString::fromLocal8Bit(overridden);
    }
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(CORVANE_APP_LIBRARY_NAME));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setOrganizationName(QStringLiteral("Corvane"));

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const bool background = arguments.contains(QStringLiteral("--background"));

    // A second start in the same user session brings the first one's window up and ends.
    corvane::runner::SingleInstance instance(corvane::runner::SingleInstance::runtimeFolder());
    if (!instance.claim()) {
        if (!background) {
            instance.askFirstToRaise();
        }
        return 0;
    }

    // The channels outlive the window, whose content (the application) may still call them as it goes.
    corvane::RunnerChannels channels;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Corvane"));
    window.setGeometry(10, 10, 1280, 720);
    corvane::runner::QtWindowPort port(window);
    corvane::runner::RunnerWindow runner(port, channels, background);
    port.watchCloses(runner);
    corvane::runner::DbusNoticeService notices;
    corvane::runner::AttentionNotifier attention(channels.attention, port, notices);

    QLibrary library(applicationLibraryPath());
    auto start = reinterpret_cast<CorvaneAppStart>(library.resolve(kCorvaneAppStartSymbol));
    if (start == nullptr) {
        std::fprintf(stderr, "corvane_client: cannot load the application: %s\n",
                     qPrintable(library.errorString()));
        return 1;
    }
    if (start(&window, &arguments, &channels) != 0) {
        std::fprintf(stderr, "corvane_client: the application did not start\n");
        return 1;
    }
    instance.serve([&port] { corvane::runner::presentOrAskForAttention(port); });
    if (background) {
        window.showMinimized();
    } else {
        window.show();
    }
    return application.exec();
}
