#pragma once
// One X screen capture at a time in this process.
//
// A desk hosts one session at a time, so it never needs two captures at once, and a capture opens
// its display only once the earlier one has closed its own. Overlapping captures have locked each
// other out inside Xlib (a reader that grabbed the server for each frame held Xlib's process-wide
// lock while the other waited for the server) and corrupted the heap inside Xlib.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace corvane::rtc {

class CaptureTurn {
public:
    enum class Taken { Yes, AnotherRuns, AnotherStillStopping };

    // The one turn of this process.
    static CaptureTurn& process();

    // Holds the turn when it is free. A capture that was let go and is stopping is waited for, up
    // to limit; one that still runs is not, since only this thread could let it go.
    Taken take(std::chrono::milliseconds limit);
    // Waits, up to limit, for a capture that was let go to close its display, so that another use of
    // Xlib in this process (listing the screens and windows) does not overlap its last frames.
    void waitWhileStopping(std::chrono::milliseconds limit);
    // The capture holding the turn was let go; its pipeline stops on another thread.
    void stopping();
    // The capture holding the turn has closed its display (its pipeline reached NULL and was
    // released). Any thread.
    void release();

private:
    enum class State { Free, Running, Stopping };

    std::mutex mutex_;
    std::condition_variable released_;
    State state_ = State::Free;
};

}  // namespace corvane::rtc
