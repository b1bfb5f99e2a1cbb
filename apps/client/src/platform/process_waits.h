#pragma once
// Waiting inside a coroutine for a child process to start or to end.
//
// QCoro's own process waits (qCoro(process).waitForFinished, .start, .waitForStarted) resume
// through a queued call on the process itself into an awaiter that may be gone by then; with a
// process that outlives the wait, that call lands in freed memory. These wait through NextSignal,
// whose wake-up dies with the waiting coroutine's frame.
#include <QProcess>
#include <chrono>
#include <optional>

#include <QCoroTask>

namespace corvane::platform {

// After process.start(): true once it runs, false when it failed to start or the limit passed.
QCoro::Task<bool> processStarted(QProcess* process, std::chrono::milliseconds limit);

// True when the process ended within the limit (none: however long it takes); false when the
// limit passed, or when it was not running in the first place.
QCoro::Task<bool> processFinished(QProcess* process,
                                  std::optional<std::chrono::milliseconds> limit = std::nullopt);

}  // namespace corvane::platform
