#pragma once
// Frame figures of one video stream, fed with the time of each frame: frames per second over the
// last second, frames counted, and freezes as the W3C statistics define them (a gap of at least
// max(3 × mean, mean + 150 ms) over the last 30 frame intervals).
#include <cstdint>
#include <deque>
#include <optional>

namespace corvane::rtc {

class FrameCounter {
public:
    void frame(std::int64_t atMs);

    std::uint64_t frames() const { return frames_; }
    std::uint64_t freezes() const { return freezes_; }
    // Frames in the second before nowMs; none before the first frame.
    std::optional<double> framesPerSecond(std::int64_t nowMs) const;

private:
    std::deque<std::int64_t> recent_;     // frame times of the last second
    std::deque<std::int64_t> intervals_;  // the last 30 gaps between frames
    std::int64_t intervalSum_ = 0;
    std::optional<std::int64_t> last_;
    std::uint64_t frames_ = 0;
    std::uint64_t freezes_ = 0;
};

}  // namespace corvane::rtc
