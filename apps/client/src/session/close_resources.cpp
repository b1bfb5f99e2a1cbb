#include "session/close_resources.h"

#include <memory>

#include "core/errors.h"
#include "core/next_signal.h"
#include "wire/user_message.h"

namespace corvane {

namespace {

// How one close action ended; shared with the action, which may outlive the wait for it.
class CloseOutcome : public QObject {
    Q_OBJECT
public:
    bool done = false;
    std::exception_ptr failure;

signals:
    void finished();
};

// Runs by itself: the caller waits for the outcome, not for this task.
QCoro::Task<> runAction(CloseAction action, std::shared_ptr<CloseOutcome> outcome) {
    try {
        co_await action();
    } catch (...) {
        outcome->failure = std::current_exception();
    }
    outcome->done = true;
    emit outcome->finished();
}

}  // namespace

QCoro::Task<QList<std::exception_ptr>> closeResources(QList<CloseAction> actions,
                                                      std::chrono::milliseconds limit) {
    QList<std::exception_ptr> failures;
    for (const CloseAction& action : actions) {
        auto outcome = std::make_shared<CloseOutcome>();
        runAction(action, outcome);
        if (!outcome->done) {
            NextSignal wait(outcome.get(), &CloseOutcome::finished, limit);
            co_await wait.arrival();
        }
        if (!outcome->done) {
            failures << std::make_exception_ptr(
                StateError(QStringLiteral("closing did not finish within %1 s").arg(limit.count() / 1000.0)));
        } else if (outcome->failure) {
            failures << outcome->failure;
        }
    }
    co_return failures;
}

QString cleanupErrorLine(const std::exception_ptr& firstFailure) {
    return QStringLiteral("Some native resources reported a cleanup error: ") + userMessage(firstFailure);
}

}  // namespace corvane

#include "close_resources.moc"
