#pragma once
// The answer one helper request waits for: the reply's result, or a failure (the helper's error,
// a time-out, the helper's end). Completes once; the waiter resumes from the event loop.
#include <coroutine>
#include <exception>
#include <optional>

#include "corvane/json/strict.h"

namespace corvane {

class PendingReply {
public:
    PendingReply() = default;
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;

    // Both do nothing once the reply is settled.
    void complete(json::Json result);
    void fail(std::exception_ptr error);
    bool settled() const { return settled_; }

    struct Answer {
        PendingReply* reply;
        bool await_ready() const { return reply->settled_; }
        void await_suspend(std::coroutine_handle<> waiter) const { reply->waiter_ = waiter; }
        json::Json await_resume() const;
    };
    // One waiter; keep the reply alive while waiting.
    Answer answer() { return Answer{this}; }

private:
    void wake();

    bool settled_ = false;
    std::optional<json::Json> result_;
    std::exception_ptr error_;
    std::coroutine_handle<> waiter_;
};

}  // namespace corvane
