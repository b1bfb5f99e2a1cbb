#include "input/queued_input.h"

#include <QTimer>

namespace corvane {

void QueuedInput::complete(std::optional<json::Json> result) {
    if (completed_) {
        return;
    }
    completed_ = true;
    result_ = std::move(result);
    wake();
}

void QueuedInput::fail(std::exception_ptr error) {
    if (completed_) {
        return;
    }
    completed_ = true;
    error_ = std::move(error);
    wake();
}

std::optional<json::Json> QueuedInput::Finished::await_resume() const {
    if (input->error_) {
        std::rethrow_exception(input->error_);
    }
    return input->result_;
}

void QueuedInput::wake() {
    for (const auto waiter : std::exchange(waiters_, {})) {
        QTimer::singleShot(0, [waiter] { waiter.resume(); });
    }
}

}  // namespace corvane
