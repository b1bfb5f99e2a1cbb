#pragma once
// Letting go of what an ended session held: each close action runs after the one before, for at
// most a few seconds, so one that hangs cannot hold up the rest; what failed is reported once.
#include <QList>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>

#include <QCoroTask>

namespace corvane {

using CloseAction = std::function<QCoro::Task<>()>;

inline constexpr std::chrono::milliseconds kCloseLimit{3000};

// Runs the actions in order, each limited to `limit`; answers their failures in order. An action
// still running at its limit counts as failed and is left to finish on its own.
QCoro::Task<QList<std::exception_ptr>> closeResources(QList<CloseAction> actions,
                                                      std::chrono::milliseconds limit = kCloseLimit);

// The error line after closing failed: "Some native resources reported a cleanup error: " and the
// first failure as a person reads it.
QString cleanupErrorLine(const std::exception_ptr& firstFailure);

}  // namespace corvane
