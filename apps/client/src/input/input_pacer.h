#pragma once
// Paces typed text on the controller: a token bucket of 16 events, refilled by 2 every 40 ms of
// the monotonic clock, so pasted text reaches the host in bursts of at most 16 events and then
// 50 events a second. Units (the events that must leave together, such as a character's press and
// release) leave whole and in order.
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <vector>

#include "corvane/json/strict.h"
#include "corvane/time/monotonic_clock.h"

namespace corvane {

class InputPacer {
public:
    using Unit = std::vector<json::Json>;
    // Sends one unit; false when it could not, which empties the pacer.
    using Send = std::function<bool(const Unit&)>;

    static constexpr int kCapacity = 16;
    static constexpr int kRefill = 2;
    static constexpr std::chrono::milliseconds kInterval{40};

    InputPacer(Send send, int maxQueued, const MonotonicClock& clock,
               std::function<void()> onTypingChanged = {});
    InputPacer(const InputPacer&) = delete;
    InputPacer& operator=(const InputPacer&) = delete;

    // Queues the units (text: each is one typed character) and sends what the bucket allows at
    // once. Once a unit does not fit, it and every later unit of the call are dropped; answers
    // how many were.
    int add(std::vector<Unit> units, bool text = false);
    // Forgets every waiting unit. The bucket keeps its tokens.
    void clear();
    // Adds the tokens of the intervals that have passed and sends what they allow; the pacer's
    // own timer calls it every interval while units wait or the bucket refills.
    void tick();

    bool isEmpty() const { return queue_.empty(); }
    int queued() const { return queued_; }
    int tokens() const { return tokens_; }
    int textWaiting() const { return textWaiting_; }
    int textSent() const { return textSent_; }
    bool ticking() const { return timer_.isActive(); }

private:
    struct Waiting {
        bool text;
        Unit unit;
    };

    void drain();
    void schedule();
    void typingChanged();

    Send send_;
    int maxQueued_;
    const MonotonicClock& clock_;
    std::function<void()> onTypingChanged_;
    std::deque<Waiting> queue_;
    int queued_ = 0;
    int tokens_ = kCapacity;
    int textWaiting_ = 0;
    int textSent_ = 0;
    std::chrono::milliseconds lastRefill_{0};
    QTimer timer_;
};

}  // namespace corvane
