#pragma once
// One input the host accepted from the controller, on its way to the input helper. It completes
// exactly once: with the helper's answer, with nothing (held back, dropped or no longer current)
// or with the failure of its request. Whoever filed it can wait for that.
#include <QString>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "corvane/json/strict.h"

namespace corvane {

enum class InputFate { Queued, Held, Dropped };

class QueuedInput {
public:
    QueuedInput(QString sessionId, std::int64_t seq, json::Json event, std::int64_t generation)
        : sessionId(std::move(sessionId)), seq(seq), event(std::move(event)), generation(generation) {}
    QueuedInput(const QueuedInput&) = delete;
    QueuedInput& operator=(const QueuedInput&) = delete;

    const QString sessionId;  // the session whose control channel delivered it
    const std::int64_t seq;
    const json::Json event;         // as remoteInputEvent normalised it
    const std::int64_t generation;  // the gate's generation when it was filed
    bool held = false;              // held back while remote input was paused
    bool cut = false;               // a key event dropped because the host could not keep up

    // Both do nothing once the input is completed.
    void complete(std::optional<json::Json> result = std::nullopt);
    void fail(std::exception_ptr error);
    bool completed() const { return completed_; }

    // co_await input.finished(): the helper's answer, or none; rethrows the request's failure.
    // Waiters resume from the event loop, never inside the code that completed the input. Keep
    // the input alive while waiting.
    struct Finished {
        QueuedInput* input;
        bool await_ready() const { return input->completed_; }
        void await_suspend(std::coroutine_handle<> waiter) const { input->waiters_.push_back(waiter); }
        std::optional<json::Json> await_resume() const;
    };
    Finished finished() { return Finished{this}; }

private:
    void wake();

    bool completed_ = false;
    std::optional<json::Json> result_;
    std::exception_ptr error_;
    std::vector<std::coroutine_handle<>> waiters_;
};

}  // namespace corvane
