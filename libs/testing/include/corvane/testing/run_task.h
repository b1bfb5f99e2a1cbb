#pragma once
// Test helper: runs a task to its end on a nested event loop and passes on its result or its
// exception. (QCoro's own waitFor loses a failure and then waits forever.) Gives up after a
// deadline so a lost wake-up fails the test instead of hanging it.
#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <optional>
#include <stdexcept>

namespace corvane::testing {

template <typename T>
T runTask(QCoro::Task<T>&& task, int timeoutMs = 10000) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr failure;
    std::optional<std::conditional_t<std::is_void_v<T>, int, T>> result;
    auto run = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                result = 0;
            } else {
                result = co_await std::move(task);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = run();
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.exit(1); });
        if (loop.exec() != 0 && !done) {
            throw std::runtime_error("the task did not finish before the test's deadline");
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*result);
    }
}

}  // namespace corvane::testing
