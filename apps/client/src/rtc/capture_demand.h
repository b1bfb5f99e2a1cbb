#pragma once
// What the consumer of a screen capture (the encoder branch) asks of its reader while it runs: a
// lower frame rate (the quality governor's), and a fresh frame now or at a given time (the encoder
// was asked for a key frame and has no frame to make it from while the screen stands still).
// Shared by both sides; the reader wakes at once on any of them.
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace corvane::rtc {

class CaptureDemand {
public:
    using Clock = std::chrono::steady_clock;

    // At most fps frames a second; 0: as many as the capture was set up for. Any thread.
    void limitFramesPerSecond(int fps);
    int framesPerSecondLimit() const;
    // One frame as soon as the frame rate allows, changed or not. Any thread.
    void requestFrame();
    // One frame at or after `at`. Of several such requests not served yet, one frame at the latest
    // of their times serves them all. Any thread.
    void requestFrameAt(Clock::time_point at);
    // Calls off the frame asked for at a time (what it was for was served by another frame); one
    // asked for now stays. Any thread.
    void cancelFrameRequestAt();
    // Whether a frame is asked for by now; takes the requests that are due.
    bool takeFrameRequest(Clock::time_point now);
    // When the request not due yet falls due; none without one.
    std::optional<Clock::time_point> nextFrameRequest() const;
    // How to wake the reader while it runs; none once it stops.
    void setWake(std::function<void()> wake);

private:
    void wake();

    mutable std::mutex mutex_;
    int limit_ = 0;
    bool frameRequested_ = false;
    std::optional<Clock::time_point> frameRequestedAt_;
    std::function<void()> wake_;
};

}  // namespace corvane::rtc
