#pragma once
// Turns SIGINT, SIGTERM, SIGHUP and SIGQUIT into a request to end in order: the signals are blocked
// in every thread and a waiter thread takes them, so that none of them ends the process at once.
#include <atomic>
#include <memory>
#include <thread>

namespace corvane::input {

class ShutdownSignals {
public:
    // Must run before any other thread starts, so that every thread inherits the blocked signals.
    // None when the signals cannot be taken over.
    static std::unique_ptr<ShutdownSignals> install();
    // Stops and joins the waiter.
    ~ShutdownSignals();
    ShutdownSignals(const ShutdownSignals&) = delete;
    ShutdownSignals& operator=(const ShutdownSignals&) = delete;

    bool requested() const { return requested_.load(); }

private:
    ShutdownSignals() = default;
    void wait_for_signals();

    std::atomic<bool> requested_{false};
    std::atomic<bool> stopping_{false};
    std::thread waiter_;
};

}  // namespace corvane::input
