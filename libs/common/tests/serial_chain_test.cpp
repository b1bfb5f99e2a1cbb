#include "corvane/async/serial_chain.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QTimer>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

using corvane::ChainClosed;
using corvane::SerialChain;

namespace {

int argc = 1;
char name[] = "serial_chain_test";
char* argv[] = {name, nullptr};
QCoreApplication& app() {
    static QCoreApplication instance(argc, argv);
    return instance;
}

QCoro::Task<> sleepMs(int ms) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

// Runs the event loop until done() or a 5 s deadline.
template <typename Done>
bool spinUntil(Done done) {
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(5000);
    while (!done() && deadline.isActive()) {
        app().processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return done();
}

}  // namespace

TEST(SerialChain, StepsRunOneAfterAnotherInOrder) {
    app();
    SerialChain chain;
    std::vector<std::string> log;
    int finished = 0;
    auto step = [&](std::string id, int ms) -> QCoro::Task<int> {
        log.push_back(id + " start");
        co_await sleepMs(ms);
        log.push_back(id + " end");
        co_return static_cast<int>(id.size());
    };
    auto runner = [&](std::string id, int ms) -> QCoro::Task<> {
        // Named first: g++ 12 corrupts lambda temporaries with class-type captures inside co_await.
        auto thisStep = [&, id, ms] { return step(id, ms); };
        co_await chain.run(thisStep);
        ++finished;
    };
    runner("a", 30);
    runner("bb", 1);
    runner("ccc", 1);
    ASSERT_TRUE(spinUntil([&] { return finished == 3; }));
    EXPECT_EQ(log,
              (std::vector<std::string>{"a start", "a end", "bb start", "bb end", "ccc start", "ccc end"}));
    EXPECT_FALSE(chain.busy());
}

TEST(SerialChain, AFailingStepPassesItsErrorAndFreesTheChain) {
    app();
    SerialChain chain;
    std::optional<std::string> error;
    int second = 0;
    auto failing = []() -> QCoro::Task<> {
        co_await sleepMs(1);
        throw std::runtime_error("boom");
    };
    auto two = []() -> QCoro::Task<int> { co_return 2; };
    // Coroutine lambdas are named so their captures outlive their suspensions.
    auto first = [&]() -> QCoro::Task<> {
        try {
            co_await chain.run(failing);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
    };
    auto then = [&]() -> QCoro::Task<> { second = co_await chain.run(two); };
    first();
    then();
    ASSERT_TRUE(spinUntil([&] { return second == 2; }));
    EXPECT_EQ(error, "boom");
}

TEST(SerialChain, WaitingStepsFailWhenTheChainCloses) {
    app();
    bool closed = false;
    bool ran = false;
    bool slowDone = false;
    std::optional<SerialChain> chain(std::in_place);
    auto slow = []() -> QCoro::Task<> { co_await sleepMs(20); };
    auto mark = [&]() -> QCoro::Task<> {
        ran = true;
        co_return;
    };
    // The coroutine lambdas outlive the chain: their steps resume after it is gone.
    auto busy = [&]() -> QCoro::Task<> {
        co_await chain->run(slow);
        slowDone = true;
    };
    auto waiting = [&]() -> QCoro::Task<> {
        try {
            co_await chain->run(mark);
        } catch (const ChainClosed&) {
            closed = true;
        }
    };
    busy();
    waiting();
    chain.reset();
    ASSERT_TRUE(spinUntil([&] { return closed; }));
    EXPECT_FALSE(ran);
    // The running step still finishes, and nothing of it is left behind.
    ASSERT_TRUE(spinUntil([&] { return slowDone; }));
}
