// Waiting for a child process inside a coroutine: start, end, time limits, and the process
// object living on after the wait gave up on it.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "corvane/testing/qt_application.h"
#include "corvane/testing/run_task.h"
#include "platform/process_waits.h"

using corvane::platform::processFinished;
using corvane::platform::processStarted;
using corvane::testing::runTask;
using namespace std::chrono_literals;

namespace {

class ProcessWaits : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QCoreApplication::instance() == nullptr) {
            corvane::testing::makeApplication<QCoreApplication>("process_waits_test");
        }
    }

    static std::unique_ptr<QProcess> shell(const QString& script) {
        auto process = std::make_unique<QProcess>();
        process->setProgram(QStringLiteral("/bin/sh"));
        process->setArguments({QStringLiteral("-c"), script});
        process->start();
        return process;
    }

    // Delivers whatever the process still has queued, as the next piece of work on the loop would.
    static void settle(int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
};

TEST_F(ProcessWaits, StartAndEndWithinAndPastTheirLimits) {
    // It ends once told to, not while the wait for its start still runs (on a busy machine that
    // wait may see the end too, and then the process is no longer running to be waited for).
    auto quick = shell(QStringLiteral("read line; exit 3"));
    EXPECT_TRUE(runTask(processStarted(quick.get(), 5s)));
    quick->write("end\n");
    quick->closeWriteChannel();
    EXPECT_TRUE(runTask(processFinished(quick.get(), 5s)));
    EXPECT_EQ(quick->exitCode(), 3);
    EXPECT_FALSE(runTask(processFinished(quick.get(), 5s))) << "a process that is not running";

    auto slow = shell(QStringLiteral("exec sleep 30"));
    EXPECT_TRUE(runTask(processStarted(slow.get(), 5s)));
    EXPECT_FALSE(runTask(processFinished(slow.get(), 100ms)));
    slow->kill();
    EXPECT_TRUE(runTask(processFinished(slow.get())));

    QProcess missing;
    missing.setProgram(QStringLiteral("/nonexistent/program"));
    missing.start();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(runTask(processStarted(&missing, 5s)));
    EXPECT_LT(clock.elapsed(), 4000) << "a failed start is known at once, not at the limit";
}

TEST_F(ProcessWaits, AnEndThatCrossesTheLimitReachesNoWaitThatIsGone) {
    // The process ends right about when the wait gives up, so its end is reported after the wait
    // is over while the process object lives on: that report must touch nothing of the old wait.
    for (int delayMs = 30; delayMs <= 90; delayMs += 2) {
        auto process = shell(QStringLiteral("sleep %1").arg(delayMs / 1000.0));
        ASSERT_TRUE(runTask(processStarted(process.get(), 5s)));
        runTask(processFinished(process.get(), 60ms));
        if (process->state() != QProcess::NotRunning) {
            runTask(processFinished(process.get(), 5s));
        }
        settle(20);
        EXPECT_EQ(process->state(), QProcess::NotRunning) << delayMs;
    }
}

}  // namespace
