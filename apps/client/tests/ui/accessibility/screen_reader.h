#pragma once
// A screen reader on the accessibility bus reading this process: the application is made with
// Qt's accessibility bridge on (the AT-SPI bus of the harness's D-Bus session), and a client
// (tree_walker.py) asks about every element that changes and walks the whole tree again after each
// change, as a screen reader does while a person moves through dialogs, and whenever the test asks.
#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <memory>

#include "corvane/testing/patience.h"
#include "corvane/testing/qt_application.h"

namespace corvane::testing {

// The process's QApplication on the harness's X server with the accessibility bridge on. Called
// before anything else makes the application object.
inline QApplication& screenReaderApp() {
    if (QCoreApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        makeApplication<QApplication>("ui_screen_reader_test");
    }
    return *qApp;
}

class ScreenReader {
public:
    ScreenReader() {
        walker_.setProgram(QStringLiteral("/usr/bin/python3"));
        walker_.setArguments(
            {QStringLiteral(CORVANE_TREE_WALKER), QString::number(QCoreApplication::applicationPid())});
        walker_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&walker_, &QProcess::readyReadStandardOutput, &walker_, [this] {
            while (walker_.canReadLine()) {
                const QByteArray line = walker_.readLine().trimmed();
                if (line == "ready") {
                    ready_ = true;
                } else if (line.startsWith("read ")) {
                    read_ = line.mid(5).toInt();
                }
            }
        });
        walker_.start();
    }
    ~ScreenReader() {
        walker_.terminate();
        if (!walker_.waitForFinished(10000)) {
            walker_.kill();
            walker_.waitForFinished(10000);
        }
    }

    // The reader has found this process's windows on the bus and reads them.
    bool reading() {
        return QTest::qWaitFor([this] { return ready_ && walker_.state() == QProcess::Running; },
                               patientMs(60000));
    }
    // Asks the reader to read the window and waits until it has read it once more, from the top:
    // the walk it is in when asked, or else the next. What is on screen has been read, with what
    // changed (the reader walks after every change on its own too, but a test that waited for one
    // of those could wait for a walk that had already passed). The application answers the reader
    // from a plain event loop meanwhile, as it does in use.
    bool readOn() {
        const int asked = ++asked_;
        walker_.write("walk\n");
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&walker_, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(
            &walker_, &QProcess::readyReadStandardOutput, &loop,
            [&] {
                if (read_ >= asked) {
                    loop.quit();
                }
            },
            Qt::QueuedConnection);
        deadline.start(patientMs(120000));
        if (read_ < asked && walker_.state() == QProcess::Running) {
            loop.exec();
        }
        return read_ >= asked && walker_.state() == QProcess::Running;
    }

private:
    QProcess walker_;
    bool ready_ = false;
    int asked_ = 0;
    int read_ = 0;
};

}  // namespace corvane::testing
