#pragma once
// Test helper: runs a task to its end on a nested event loop and passes on its result or its
// exception. (QCoro's own waitFor loses a failure and then waits forever.) Gives up after a
// deadline (patience.h) so a lost wake-up fails the test instead of hanging it.
//
// A task given up on goes on in the background: what it finishes with goes to state of its own on
// the heap, never into this function's frame, which is gone by then.
#include <QCoroTask>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

#include "corvane/testing/patience.h"

namespace corvane::testing {

namespace detail {

template <typename T>
struct TaskOutcome {
    QPointer<QEventLoop> loop;
    bool done = false;
    std::exception_ptr failure;
    std::optional<std::conditional_t<std::is_void_v<T>, int, T>> result;
};

// Owns the task and its outcome in its own frame, so it may outlive the runTask that started it.
template <typename T>
QCoro::Task<> finishInto(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->result = 0;
        } else {
            outcome->result = co_await std::move(task);
        }
    } catch (...) {
        outcome->failure = std::current_exception();
    }
    outcome->done = true;
    if (outcome->loop) {
        outcome->loop->quit();
    }
}

}  // namespace detail

template <typename T>
T runTask(QCoro::Task<T>&& task, int timeoutMs = 10000) {
    auto outcome = std::make_shared<detail::TaskOutcome<T>>();
    QEventLoop loop;
    outcome->loop = &loop;
    auto running = detail::finishInto<T>(std::move(task), outcome);
    if (!outcome->done) {
        QTimer::singleShot(patientMs(timeoutMs), &loop, [&loop] { loop.exit(1); });
        loop.exec();
    }
    outcome->loop = nullptr;
    if (!outcome->done) {
        throw std::runtime_error("the task did not finish before the test's deadline");
    }
    if (outcome->failure) {
        std::rethrow_exception(outcome->failure);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*outcome->result);
    }
}

}  // namespace corvane::testing
