#pragma once
// What the consumer of a screen capture (the encoder branch) asks of its reader while it runs: a
// lower frame rate (the quality governor's), and a fresh frame now (the encoder was asked for a key
// frame and has no frame to make it from while the screen stands still). Shared by both sides; the
// reader wakes at once on either.
#include <functional>
#include <mutex>

namespace corvane::rtc {

class CaptureDemand {
public:
    // At most fps frames a second; 0: as many as the capture was set up for. Any thread.
    void limitFramesPerSecond(int fps);
    int framesPerSecondLimit() const;
    // One frame as soon as the frame rate allows, changed or not. Any thread.
    void requestFrame();
    // Whether a frame was asked for since the last call.
    bool takeFrameRequest();
    // How to wake the reader while it runs; none once it stops.
    void setWake(std::function<void()> wake);

private:
    void wake();

    mutable std::mutex mutex_;
    int limit_ = 0;
    bool frameRequested_ = false;
    std::function<void()> wake_;
};

}  // namespace corvane::rtc
