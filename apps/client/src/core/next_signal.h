#pragma once
// Awaits the next emission of a Qt signal (or a time limit) inside a coroutine.
//
// QCoro 0.8's qCoro(object, signal) awaits a temporary awaiter inside its own co_await, which
// g++ 12 destroys twice, and resumes it through a queued call on the sender: when the sender
// outlives the awaiter, that call lands in freed memory. This awaiter is a
// named local of the waiting coroutine instead, and resumes it through a context object of its
// own, so the resumption happens even when the sender is destroyed meanwhile. The wake-up is queued
// and may run after the sender is gone: from then on only the connections are touched, never the
// sender itself.
#include <QObject>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <optional>

namespace corvane {

template <typename Sender, typename Signal>
class NextSignal {
public:
    NextSignal(Sender* sender, Signal signal, std::optional<std::chrono::milliseconds> limit = std::nullopt)
        : sender_(sender), signal_(signal), limit_(limit) {}
    NextSignal(const NextSignal&) = delete;
    NextSignal& operator=(const NextSignal&) = delete;

    // What `co_await` takes: a plain pointer, since QCoro copies what it awaits.
    struct Awaiter {
        NextSignal* wait;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { wait->suspend(waiting); }
        bool await_resume() const noexcept { return wait->fired_; }
    };
    // co_await next.arrival(): true when the signal came, false on the time limit or the
    // sender's end.
    Awaiter arrival() { return Awaiter{this}; }

private:
    void suspend(std::coroutine_handle<> waiting) {
        waiting_ = waiting;
        firedConnection_ = QObject::connect(
            sender_, signal_, &context_, [this] { wake(true); }, Qt::QueuedConnection);
        endedConnection_ = QObject::connect(
            sender_, &QObject::destroyed, &context_, [this] { wake(false); }, Qt::QueuedConnection);
        if (limit_) {
            QTimer::singleShot(*limit_, &context_, [this] { wake(false); });
        }
    }
    void wake(bool fired) {
        if (!waiting_) {
            return;
        }
        fired_ = fired;
        QObject::disconnect(firedConnection_);
        QObject::disconnect(endedConnection_);
        std::exchange(waiting_, nullptr).resume();
    }

    Sender* sender_;
    Signal signal_;
    std::optional<std::chrono::milliseconds> limit_;
    QObject context_;
    QMetaObject::Connection firedConnection_;
    QMetaObject::Connection endedConnection_;
    std::coroutine_handle<> waiting_;
    bool fired_ = false;
};

}  // namespace corvane
