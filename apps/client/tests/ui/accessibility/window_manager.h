#pragma once
// A window manager on the harness's X server for as long as this lives: openbox, which frames and
// places windows as a desktop does, so that windows and dialogs stand where a person's do and the
// accessibility bus reports them from there.
#include <QProcess>
#include <QTest>

namespace corvane::testing {

class WindowManager {
public:
    WindowManager() {
        manager_.setProgram(QStringLiteral("openbox"));
        // It runs the startup command once it manages the screen.
        manager_.setArguments(
            {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("echo managing")});
        manager_.setStandardErrorFile(QProcess::nullDevice());
        manager_.start();
    }
    ~WindowManager() {
        manager_.terminate();
        if (!manager_.waitForFinished(10000)) {
            manager_.kill();
            manager_.waitForFinished(10000);
        }
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // The manager manages the screen (false when it is not installed: scripts/install-deps.sh
    // harness).
    bool managing() {
        return QTest::qWaitFor(
            [this] {
                said_ += manager_.readAllStandardOutput();
                return manager_.state() == QProcess::Running && said_.contains("managing");
            },
            20000);
    }

private:
    QProcess manager_;
    QByteArray said_;
};

}  // namespace corvane::testing
