#include "input/input_pacer.h"

#include <algorithm>

namespace corvane {

InputPacer::InputPacer(Send send, int maxQueued, const MonotonicClock& clock,
                       std::function<void()> onTypingChanged)
    : send_(std::move(send)),
      maxQueued_(maxQueued),
      clock_(clock),
      onTypingChanged_(std::move(onTypingChanged)) {
    timer_.setInterval(kInterval);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

int InputPacer::add(std::vector<Unit> units, bool text) {
    int dropped = 0;
    for (auto& unit : units) {
        if (unit.empty()) {
            continue;
        }
        const int length = static_cast<int>(unit.size());
        if (dropped > 0 || queued_ + length > maxQueued_) {
            ++dropped;
            continue;
        }
        queue_.push_back(Waiting{text, std::move(unit)});
        queued_ += length;
        textWaiting_ += text ? 1 : 0;
    }
    drain();
    schedule();
    if (text) {
        typingChanged();
    }
    return dropped;
}

void InputPacer::clear() {
    const bool typing = textWaiting_ > 0 || textSent_ > 0;
    queue_.clear();
    queued_ = 0;
    textWaiting_ = 0;
    textSent_ = 0;
    if (typing) {
        typingChanged();
    }
}

void InputPacer::tick() {
    const auto now = clock_.now();
    const auto intervals = (now - lastRefill_) / kInterval;
    if (intervals > 0) {
        const auto refill = std::min<std::int64_t>(intervals * kRefill, kCapacity);
        tokens_ = static_cast<int>(std::min<std::int64_t>(tokens_ + refill, kCapacity));
        lastRefill_ += intervals * kInterval;
    }
    drain();
    if (queue_.empty() && tokens_ >= kCapacity) {
        timer_.stop();
    }
}

void InputPacer::drain() {
    bool textWentOut = false;
    while (!queue_.empty()) {
        const int length = static_cast<int>(queue_.front().unit.size());
        if (tokens_ < std::min(length, kCapacity)) {
            break;
        }
        Waiting next = std::move(queue_.front());
        queue_.pop_front();
        queued_ -= length;
        tokens_ -= length;
        if (!send_(next.unit)) {
            clear();
            return;
        }
        if (next.text) {
            --textWaiting_;
            ++textSent_;
            textWentOut = true;
        }
    }
    if (textWaiting_ == 0 && textSent_ > 0) {
        textSent_ = 0;
        typingChanged();
    } else if (textWentOut) {
        typingChanged();
    }
}

void InputPacer::schedule() {
    if (timer_.isActive() || (queue_.empty() && tokens_ >= kCapacity)) {
        return;
    }
    lastRefill_ = clock_.now();
    timer_.start();
}

void InputPacer::typingChanged() {
    if (onTypingChanged_) {
        onTypingChanged_();
    }
}

}  // namespace corvane
