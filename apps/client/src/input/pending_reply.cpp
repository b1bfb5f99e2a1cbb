#include "input/pending_reply.h"

#include <QTimer>

namespace corvane {

void PendingReply::complete(json::Json result) {
    if (settled_) {
        return;
    }
    settled_ = true;
    result_ = std::move(result);
    wake();
}

void PendingReply::fail(std::exception_ptr error) {
    if (settled_) {
        return;
    }
    settled_ = true;
    error_ = std::move(error);
    wake();
}

json::Json PendingReply::Answer::await_resume() const {
    if (reply->error_) {
        std::rethrow_exception(reply->error_);
    }
    return *reply->result_;
}

void PendingReply::wake() {
    if (const auto waiter = std::exchange(waiter_, {})) {
        QTimer::singleShot(0, [waiter] { waiter.resume(); });
    }
}

}  // namespace corvane
