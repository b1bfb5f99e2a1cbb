#pragma once
// The host's queue of accepted remote input on its way to the input helper, one at a time. It
// bounds the delay a slow helper can build up: outside a burst of typing, or a wait the helper
// announced (a character that needs a keycode to rest first), at most 32 inputs wait and later
// ones are dropped; once a key event was dropped, key events keep being dropped until a
// second passes without one, so typing never arrives with holes in it. A release whose press was
// delivered or still waits is never dropped and never held, so no key stays down on the host.
// Whatever a partner sends, what waits stays bounded: past the backlog a pointer move takes the
// place of a move waiting at the end (the newest position wins), and a release or "release_all"
// that an earlier waiting one already covers is dropped.
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "corvane/json/strict.h"
#include "corvane/time/monotonic_clock.h"
#include "input/held_input.h"
#include "input/input_gate.h"
#include "input/queued_input.h"

namespace corvane {

class HostInputQueue {
public:
    static constexpr std::size_t kBacklog = 32;
    static constexpr std::size_t kHardCap = 20064;
    static constexpr std::size_t kBurstKeys = 32;
    static constexpr std::chrono::milliseconds kCutWindow{1000};
    static constexpr std::chrono::milliseconds kBurstWindow{250};
    // How long after an announced wait's end inputs still count as waiting it out: the helper's
    // answer and the next input's turn take a moment on a busy machine.
    static constexpr std::chrono::milliseconds kHoldMargin{1000};

    explicit HostInputQueue(const MonotonicClock& clock) : clock_(clock) {}
    HostInputQueue(const HostInputQueue&) = delete;
    HostInputQueue& operator=(const HostInputQueue&) = delete;

    // Files one input; paused: remote input is paused while the host answers a question, so
    // presses are held back (and their releases dropped later). Held and dropped inputs are
    // completed with nothing at once.
    InputFate add(std::shared_ptr<QueuedInput> input, bool paused);
    // The next input to send, or none. Inputs that are not current (isCurrent false) or held
    // because of a pause are completed with nothing on the way.
    std::shared_ptr<QueuedInput> take(const std::function<bool(const QueuedInput&)>& isCurrent, bool paused);
    // Holds back every waiting input except the releases that are still needed.
    void pause();
    // Completes every waiting input with nothing and forgets what is held.
    void clear();
    // A "pointer_up" or "key_up" whose press was delivered or waits in the queue.
    bool releases(const json::Json& event) const;
    // A key event was dropped less than kCutWindow ago and no quiet second has passed since.
    bool cuttingKeys() const;
    // The helper holds the input it injects back on purpose for up to wait: key events that come
    // meanwhile queue past the backlog as in a burst (up to kHardCap), rather than count as a
    // helper that cannot keep up.
    void helperHolds(std::chrono::milliseconds wait);

    std::size_t size() const { return waiting_.size(); }
    bool bursting() const { return bursting_; }
    const HeldInput& delivered() const { return delivered_; }
    const HeldInput& withheld() const { return withheld_; }

private:
    bool releasesWaiting(const json::Json& event) const;
    // A release, or "release_all", with nothing left to let go of once what waits was sent.
    bool releasedBeforeItsTurn(const json::Json& event) const;
    bool unpaced(std::chrono::milliseconds time) const;
    bool helperHolding(std::chrono::milliseconds time) const;
    // release_all, or a release whose press was delivered.
    bool neededRelease(const json::Json& event) const;
    void holdBack(QueuedInput& input);

    const MonotonicClock& clock_;
    std::deque<std::shared_ptr<QueuedInput>> waiting_;
    std::deque<std::chrono::milliseconds> keyTimes_;
    bool bursting_ = false;
    std::optional<std::chrono::milliseconds> cutAt_;
    std::optional<std::chrono::milliseconds> holdEnds_;
    HeldInput delivered_;
    HeldInput withheld_;
};

// A release from an older epoch than the open gate's, still admitted because its press reached
// the helper or waits in the queue: without it the key would stay down on the host.
bool isLateRelease(const InputGate& gate, const HostInputQueue& queue, std::int64_t epoch,
                   const json::Json& event);

}  // namespace corvane
