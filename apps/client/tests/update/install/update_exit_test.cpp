// The quitting sequence of an update with stand-ins: its steps in order, the declines on their way
// awaited but never for ever, and each request declined once.
#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QTimer>

#include "corvane/testing/qt_application.h"
#include "corvane/testing/run_task.h"
#include "corvane/testing/wait_until.h"
#include "update/install/update_exit.h"

namespace corvane::update {
namespace {

using corvane::testing::runTask;
using corvane::testing::waitUntil;
using std::chrono::milliseconds;

QCoro::Task<> after(milliseconds delay, QStringList* steps, QString step) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
    *steps << step;
}

// A call that stays under way until the test lets it end (the running timer fires), long after the
// exit gave up on it.
QCoro::Task<> underWayUntil(QTimer& release) {
    co_await release;
}

TEST(UpdateExit, DeclinesFinishBeforeTheSessionsCloseAndTheProcessEndsWithZero) {
    const corvane::testing::CoreApplication app("update_install_test");  // timers and tasks
    UpdateExit exit;
    QStringList steps;
    int code = -1;
    runTask(exit.leave(
        [&] {
            steps << QStringLiteral("begin");
            exit.setExiting(true);
            exit.track(after(milliseconds(500), &steps, QStringLiteral("declined")));
        },
        [&]() -> QCoro::Task<> {
            steps << QStringLiteral("close");
            co_return;
        },
        [&](int exitCode) {
            steps << QStringLiteral("exit");
            code = exitCode;
        }));
    EXPECT_EQ(steps, (QStringList{"begin", "declined", "close", "exit"}));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(exit.exiting());
    EXPECT_EQ(exit.pendingDeclines(), 0);
}

TEST(UpdateExit, ADeclineThatNeverAnswersDoesNotKeepTheAppOpen) {
    const corvane::testing::CoreApplication app("update_install_test");  // timers and tasks
    UpdateExit exit;
    QStringList steps;
    QTimer release;
    release.setSingleShot(true);
    release.start(std::chrono::hours(1));
    runTask(exit.leave([&] { exit.track(underWayUntil(release)); },
                       [&]() -> QCoro::Task<> {
                           steps << QStringLiteral("close");
                           co_return;
                       },
                       [&](int) { steps << QStringLiteral("exit"); }));
    EXPECT_EQ(steps, (QStringList{"close", "exit"}));
    EXPECT_EQ(exit.pendingDeclines(), 1);
    release.start(0);
    EXPECT_TRUE(waitUntil([&] { return exit.pendingDeclines() == 0; }));
}

TEST(UpdateExit, AFailedDeclineCountsAsDoneAndEachIdIsDeclinedOnce) {
    const corvane::testing::CoreApplication app("update_install_test");  // timers and tasks
    UpdateExit exit;
    exit.track([]() -> QCoro::Task<> {
        throw std::runtime_error("service unreachable");
        co_return;
    }());
    EXPECT_TRUE(runTask(exit.declinesSettled(milliseconds(2000))));
    EXPECT_TRUE(exit.markDeclined(QStringLiteral("s1")));
    EXPECT_FALSE(exit.markDeclined(QStringLiteral("s1")));
    EXPECT_TRUE(exit.markDeclined(QStringLiteral("s2")));
}

TEST(UpdateExit, EveryQueuedRequestIsDeclinedOnceButNotTheSessionAlreadyHeld) {
    const corvane::testing::CoreApplication app("update_install_test");  // timers and tasks
    UpdateExit exit;
    const auto requested = [](const char* id) {
        return nlohmann::ordered_json{{"type", "session.requested"}, {"session", {{"id", id}}}};
    };
    exit.noteQueued(requested("s1"));
    exit.noteQueued(requested("s2"));
    exit.noteQueued(requested(""));
    exit.noteQueued({{"type", "session.closed"}, {"session", {{"id", "s3"}}}});
    exit.noteQueued({{"type", "session.requested"}, {"session", "s4"}});
    EXPECT_EQ(exit.queuedRequestIds, (QSet<QString>{"s1", "s2"}));

    QStringList posted;
    const auto decline = [&](const QString& id) {
        exit.decline(id, id == QLatin1String("s2"),
                     [&posted, id] { return after(milliseconds(0), &posted, id); });
    };
    exit.begin(decline);
    decline(QStringLiteral("s1"));  // the request's own turn in the queue comes after the start
    decline(QStringLiteral("s5"));  // one that arrives while leaving
    EXPECT_TRUE(exit.exiting());
    EXPECT_TRUE(exit.queuedRequestIds.isEmpty());
    EXPECT_TRUE(runTask(exit.declinesSettled(milliseconds(2000))));
    posted.sort();
    EXPECT_EQ(posted, (QStringList{"s1", "s5"}));
}

}  // namespace
}  // namespace corvane::update
