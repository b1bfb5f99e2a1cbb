#pragma once
// Starting work whose outcome the caller neither waits for nor cares about.
#include <QCoroTask>

namespace corvane {

// Awaits the task and drops its failure. Call it without awaiting: the task runs on by itself.
inline QCoro::Task<> quietly(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        // The caller chose not to care.
    }
}

}  // namespace corvane
