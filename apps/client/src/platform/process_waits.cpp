#include "platform/process_waits.h"

#include <QPointer>

#include "core/next_signal.h"

namespace corvane::platform {

QCoro::Task<bool> processStarted(QProcess* process, std::chrono::milliseconds limit) {
    QPointer<QProcess> alive(process);
    if (process->state() == QProcess::Starting) {
        // Leaving "starting" means either running or failed; the state tells which.
        NextSignal left(process, &QProcess::stateChanged, limit);
        co_await left.arrival();
    }
    co_return alive && alive->state() == QProcess::Running;
}

QCoro::Task<bool> processFinished(QProcess* process, std::optional<std::chrono::milliseconds> limit) {
    if (process->state() == QProcess::NotRunning) {
        co_return false;
    }
    NextSignal finished(process, &QProcess::finished, limit);
    co_return co_await finished.arrival();
}

}  // namespace corvane::platform
