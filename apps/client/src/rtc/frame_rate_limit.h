#pragma once
// Lets frames through at no more than a maximum rate, deciding on each frame as it comes.
// (videorate decides on a frame only when the next one arrives, which holds every frame back by one
// frame interval: 17 ms at 60 fps.)
#include <cstdint>
#include <optional>

namespace corvane::rtc {

class FrameRateLimit {
public:
    // 0: no limit.
    void setMaxFramesPerSecond(int fps) { maxFps_ = fps; }
    // Whether the frame at timeNs passes; a frame closer than the interval to the last one that
    // passed is dropped (with 5 % slack for capture jitter).
    bool admit(std::int64_t timeNs);

private:
    int maxFps_ = 0;
    std::optional<std::int64_t> last_;
};

}  // namespace corvane::rtc
