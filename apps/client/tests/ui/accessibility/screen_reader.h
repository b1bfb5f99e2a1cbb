#pragma once
// A screen reader on the accessibility bus reading this process: the application is made with
// Qt's accessibility bridge on (the AT-SPI bus of the harness's D-Bus session), and a client
// (tree_walker.py) asks about every element that changes and walks the whole tree again after each
// change, as a screen reader does while a person moves through dialogs, and whenever the test asks.
// After each walk it tells
// what has the focus and where the windows stand, as a reader or a magnifier that follows them
// learns it from the bus.
#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "corvane/testing/patience.h"
#include "corvane/testing/qt_application.h"

namespace corvane::testing {

// What one walk of the reader found.
struct ReaderView {
    // An element that says it has the focus: whether it is on screen, its role and its name.
    struct Focused {
        bool showing = false;
        QString role;
        QString name;
    };
    // A window of the process: its place on the screen as the bus reports it.
    struct Window {
        QRect place;
        QString role;
        QString name;
    };
    QList<Focused> focused;
    QList<Window> windows;
    // Elements the walk could not read (the application did not answer in time): it saw only part.
    int unread = 0;

    // Takes in one line the walker told: "focus <showing> <role>\t<name>", "unread <count>" or
    // "window <x> <y> <width> <height> <role>\t<name>".
    void take(const QString& line) {
        const QString name = line.section(QLatin1Char('\t'), 1);
        const QStringList head = line.section(QLatin1Char('\t'), 0, 0).split(QLatin1Char(' '));
        if (head.size() >= 3 && head[0] == QLatin1String("focus")) {
            focused.append({head[1] == QLatin1String("1"), head.mid(2).join(QLatin1Char(' ')), name});
        } else if (head.size() == 2 && head[0] == QLatin1String("unread")) {
            unread = head[1].toInt();
        } else if (head.size() >= 6 && head[0] == QLatin1String("window")) {
            windows.append({QRect(head[1].toInt(), head[2].toInt(), head[3].toInt(), head[4].toInt()),
                            head.mid(5).join(QLatin1Char(' ')), name});
        }
    }

    // The window of that name, if the walk found one.
    std::optional<Window> window(const QString& name) const {
        for (const Window& w : windows) {
            if (w.name == name) {
                return w;
            }
        }
        return std::nullopt;
    }
    // What a reader says of the focus, for a failure message.
    QString focusSaid() const {
        QStringList said;
        for (const Focused& f : focused) {
            said << QStringLiteral("%1 \"%2\"%3")
                        .arg(f.role, f.name, f.showing ? QString() : QStringLiteral(" (not showing)"));
        }
        return said.isEmpty() ? QStringLiteral("nothing focused") : said.join(QStringLiteral(", "));
    }
};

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
                } else if (line.startsWith("focus ") || line.startsWith("window ") ||
                           line.startsWith("unread ")) {
                    walking_.take(QString::fromUtf8(line));
                } else if (line == "looking") {
                    looking_ = true;
                    walking_ = ReaderView();
                } else if (line.startsWith("walked ")) {
                    if (std::exchange(looking_, false)) {
                        looked_ = walking_;
                        ++looks_;
                    }
                    walking_ = ReaderView();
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
    // What the reader finds when it walks the whole tree now: asked once what the application does
    // settled (the events in the queue delivered), so what it tells is of that moment. A walk that
    // could not read every element (on a loaded machine the application may answer too late) is
    // walked again. Empty when the reader does not answer.
    ReaderView look() {
        QCoreApplication::processEvents();
        for (int attempt = 0; attempt < 10; ++attempt) {
            const int until = looks_ + 1;
            walker_.write("look\n");
            walker_.waitForBytesWritten(10000);
            if (!heardUntil([&] { return looks_ >= until; })) {
                return {};
            }
            if (looked_.unread == 0) {
                break;
            }
        }
        return looked_;
    }

    // Asks the reader to read the window and waits until it has read it once more, from the top:
    // the walk it is in when asked, or else the next. What is on screen has been read, with what
    // changed (the reader walks after every change on its own too, but a test that waited for one
    // of those could wait for a walk that had already passed).
    bool readOn() {
        const int asked = ++asked_;
        walker_.write("walk\n");
        return heardUntil([&] { return read_ >= asked; });
    }

private:
    // Waits until the reader has told what `done` waits for. The application answers the reader
    // from a plain event loop meanwhile, as it does in use.
    bool heardUntil(const std::function<bool()>& done) {
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&walker_, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(
            &walker_, &QProcess::readyReadStandardOutput, &loop,
            [&] {
                if (done()) {
                    loop.quit();
                }
            },
            Qt::QueuedConnection);
        deadline.start(patientMs(120000));
        if (!done() && walker_.state() == QProcess::Running) {
            loop.exec();
        }
        return done() && walker_.state() == QProcess::Running;
    }

    QProcess walker_;
    bool ready_ = false;
    int asked_ = 0;
    int read_ = 0;
    ReaderView walking_;
    bool looking_ = false;
    int looks_ = 0;
    ReaderView looked_;
};

}  // namespace corvane::testing
