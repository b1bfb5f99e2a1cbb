// Letting go of an ended session's resources: in order, each within its limit, failures reported
// once with the first one named.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "session/close_resources.h"

using namespace corvane;
using namespace std::chrono_literals;
using corvane::testing::runTask;

namespace {

class CloseResourcesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "close_resources_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QCoreApplication(argc, argv);
        }
    }
};

using Log = std::shared_ptr<QStringList>;

// An action that finishes after `delay`, noting its name when it starts and when it ends. It owns
// a share of the log: one given up on may end after its test.
CloseAction step(const Log& log, QString name, std::chrono::milliseconds delay, bool fail = false) {
    return [log, name, delay, fail]() -> QCoro::Task<> {
        *log << name + " start";
        if (delay > 0ms) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(delay);
            co_await timer;
        }
        *log << name + " end";
        if (fail) {
            throw StateError(name + " failed");
        }
    };
}

}  // namespace

TEST_F(CloseResourcesTest, ActionsRunOneAfterAnotherAndFailuresAreCollected) {
    const Log log = std::make_shared<QStringList>();
    const QList<std::exception_ptr> failures =
        runTask(closeResources({step(log, "renderer", 0ms), step(log, "capture", 20ms, true),
                                step(log, "channel", 0ms, true), step(log, "connection", 10ms)}));
    EXPECT_EQ(*log, (QStringList{"renderer start", "renderer end", "capture start", "capture end",
                                 "channel start", "channel end", "connection start", "connection end"}));
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(cleanupErrorLine(failures.first()),
              "Some native resources reported a cleanup error: capture failed");
    EXPECT_TRUE(runTask(closeResources({step(log, "again", 0ms)})).isEmpty());
}

TEST_F(CloseResourcesTest, AnActionThatHangsIsGivenUpAfterItsLimitAndTheRestStillRun) {
    const Log log = std::make_shared<QStringList>();
    QElapsedTimer elapsed;
    elapsed.start();
    const QList<std::exception_ptr> failures =
        runTask(closeResources({step(log, "stuck", 10s), step(log, "connection", 0ms)}, 200ms));
    EXPECT_GE(elapsed.elapsed(), 200);
    EXPECT_LT(elapsed.elapsed(), 5000);
    EXPECT_EQ(*log, (QStringList{"stuck start", "connection start", "connection end"}));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(cleanupErrorLine(failures.first()),
              "Some native resources reported a cleanup error: closing did not finish within 0.2 s");
}
