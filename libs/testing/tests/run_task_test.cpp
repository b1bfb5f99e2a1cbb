// The helpers every test waits with: a task given up on at its deadline fails the test and may
// still finish later, without touching the frame of the call that gave up on it.
#include <gtest/gtest.h>

#include <QCoroSignal>
#include <QTimer>
#include <stdexcept>

#include "corvane/testing/qt_application.h"
#include "corvane/testing/run_task.h"
#include "corvane/testing/wait_until.h"

using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

// Writes over the stack below its caller, where a finished call's frame was.
[[gnu::noinline]] int overwriteTheStack() {
    volatile char filler[4096];
    for (int i = 0; i < 4096; ++i) {
        filler[i] = static_cast<char>(0xa5);
    }
    return filler[100];
}

}  // namespace

TEST(RunTask, ATaskGivenUpOnAtItsDeadlineFinishesLaterWithoutTheCallThatGaveUp) {
    const corvane::testing::CoreApplication app("run_task_test");
    QTimer late;
    late.setSingleShot(true);
    bool finished = false;
    const auto slow = [&]() -> QCoro::Task<int> {
        co_await qCoro(&late, &QTimer::timeout);
        finished = true;
        co_return 7;
    };
    EXPECT_THROW(runTask(slow(), 50), std::runtime_error);
    EXPECT_FALSE(finished);
    overwriteTheStack();
    // Only now the task goes on: what it finishes with has nowhere in the gone call to go.
    late.start(0);
    EXPECT_TRUE(waitUntil([&] { return finished; }));
    // A later call waits and answers as ever.
    const auto quick = []() -> QCoro::Task<int> { co_return 8; };
    EXPECT_EQ(runTask(quick()), 8);
}
