#pragma once
// Runs a slow step (reading, hashing or writing a file of up to 100 MiB) on a worker thread and
// hands its result, or its failure, back to the awaiting coroutine on the event loop.
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <functional>
#include <variant>

#include <QCoroFuture>
#include <QCoroTask>

namespace corvane::files {

template <typename T>
QCoro::Task<T> onWorker(std::function<T()> work) {
    using Outcome = std::variant<T, std::exception_ptr>;
    QFuture<Outcome> running = QtConcurrent::run([work = std::move(work)]() -> Outcome {
        try {
            return work();
        } catch (...) {
            return std::current_exception();
        }
    });
    Outcome outcome = co_await running;
    if (auto* failure = std::get_if<std::exception_ptr>(&outcome)) {
        std::rethrow_exception(*failure);
    }
    co_return std::get<T>(std::move(outcome));
}

}  // namespace corvane::files
