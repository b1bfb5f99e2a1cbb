#include "input/host_input_queue.h"

#include "input/remote_input_event.h"

namespace corvane {
namespace {

bool isKey(const std::string& kind) {
    return kind == "key_down" || kind == "key_up";
}

bool isPress(const std::string& kind) {
    return kind == "pointer_down" || kind == "key_down";
}

bool isRelease(const std::string& kind) {
    return kind == "pointer_up" || kind == "key_up";
}

}  // namespace

InputFate HostInputQueue::add(std::shared_ptr<QueuedInput> input, bool paused) {
    const json::Json& event = input->event;
    const std::string kind = eventKind(event);
    const bool key = isKey(kind);
    const auto time = clock_.now();
    const bool cutting = key && cuttingKeys();
    if (cutting) {
        cutAt_ = time;  // every key event inside the window extends it
    }
    if (key) {
        keyTimes_.push_back(time);
        if (keyTimes_.size() > kBurstKeys) {
            keyTimes_.pop_front();
        }
    }
    if (isRelease(kind) && withheld_.release(event)) {
        input->complete();
        return InputFate::Dropped;
    }
    if (paused && !neededRelease(event)) {
        holdBack(*input);
        input->complete();
        return InputFate::Held;
    }
    if (!cutting && waiting_.size() >= kBacklog && waiting_.size() < kHardCap) {
        if (!bursting_ && key && (unpaced(time) || helperHolding(time))) {
            bursting_ = true;
        }
        if (bursting_) {
            waiting_.push_back(std::move(input));
            return InputFate::Queued;
        }
    }
    if (cutting || waiting_.size() >= kBacklog) {
        const bool needed = neededRelease(event) || releasesWaiting(event);
        if (needed && releasedBeforeItsTurn(event)) {
            input->complete();  // an earlier release that waits lets go of it already
            return InputFate::Dropped;
        }
        if (!needed) {
            if (isPress(kind)) {
                withheld_.press(event);
            }
            if (key) {
                cutAt_ = time;
                input->cut = true;
            }
            input->complete();
            return InputFate::Dropped;
        }
    }
    waiting_.push_back(std::move(input));
    return InputFate::Queued;
}

std::shared_ptr<QueuedInput> HostInputQueue::take(const std::function<bool(const QueuedInput&)>& isCurrent,
                                                  bool paused) {
    while (!waiting_.empty()) {
        std::shared_ptr<QueuedInput> input = std::move(waiting_.front());
        waiting_.pop_front();
        if (waiting_.size() < kBurstKeys) {
            bursting_ = false;
        }
        if (isCurrent(*input)) {
            if (!paused || neededRelease(input->event)) {
                const std::string kind = eventKind(input->event);
                if (isPress(kind)) {
                    delivered_.press(input->event);
                } else if (isRelease(kind)) {
                    delivered_.release(input->event);
                } else if (kind == "release_all") {
                    delivered_.clear();
                    withheld_.clear();
                }
                return input;
            }
            holdBack(*input);
        }
        input->complete();
    }
    return nullptr;
}

void HostInputQueue::pause() {
    std::deque<std::shared_ptr<QueuedInput>> kept;
    for (auto& input : waiting_) {
        if (neededRelease(input->event)) {
            kept.push_back(std::move(input));
        } else {
            holdBack(*input);
            input->complete();
        }
    }
    waiting_ = std::move(kept);
    bursting_ = false;
}

void HostInputQueue::clear() {
    for (const auto& input : std::exchange(waiting_, {})) {
        input->complete();
    }
    delivered_.clear();
    withheld_.clear();
    keyTimes_.clear();
    cutAt_.reset();
    holdEnds_.reset();
    bursting_ = false;
}

bool HostInputQueue::releases(const json::Json& event) const {
    return isRelease(eventKind(event)) && (delivered_.holds(event) || releasesWaiting(event));
}

bool HostInputQueue::cuttingKeys() const {
    return cutAt_ && clock_.now() - *cutAt_ < kCutWindow;
}

void HostInputQueue::helperHolds(std::chrono::milliseconds wait) {
    holdEnds_ = clock_.now() + wait + kHoldMargin;
}

bool HostInputQueue::helperHolding(std::chrono::milliseconds time) const {
    return holdEnds_ && time < *holdEnds_;
}

bool isLateRelease(const InputGate& gate, const HostInputQueue& queue, std::int64_t epoch,
                   const json::Json& event) {
    return gate.open() && epoch < gate.epoch() && queue.releases(event);
}

bool HostInputQueue::releasesWaiting(const json::Json& event) const {
    if (!isRelease(eventKind(event))) {
        return false;
    }
    HeldInput pressed;
    for (const auto& input : waiting_) {
        pressed.press(input->event);
    }
    return pressed.holds(event);
}

bool HostInputQueue::releasedBeforeItsTurn(const json::Json& event) const {
    const std::string kind = eventKind(event);
    if (kind == "release_all") {
        // Another one waits, and nothing is pressed after it.
        for (auto it = waiting_.rbegin(); it != waiting_.rend(); ++it) {
            const std::string before = eventKind((*it)->event);
            if (before == "release_all" || isPress(before)) {
                return before == "release_all";
            }
        }
        return false;
    }
    // What is down once everything waiting was sent.
    HeldInput down = delivered_;
    for (const auto& input : waiting_) {
        const std::string waitingKind = eventKind(input->event);
        if (waitingKind == "release_all") {
            down.clear();
        } else if (isPress(waitingKind)) {
            down.press(input->event);
        } else {
            down.release(input->event);
        }
    }
    return !down.holds(event);
}

bool HostInputQueue::unpaced(std::chrono::milliseconds time) const {
    return keyTimes_.size() == kBurstKeys && time - keyTimes_.front() < kBurstWindow;
}

bool HostInputQueue::neededRelease(const json::Json& event) const {
    const std::string kind = eventKind(event);
    return kind == "release_all" || (isRelease(kind) && delivered_.holds(event));
}

void HostInputQueue::holdBack(QueuedInput& input) {
    if (isPress(eventKind(input.event))) {
        withheld_.press(input.event);
    }
    input.held = true;
}

}  // namespace corvane
