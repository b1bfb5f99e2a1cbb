#pragma once
// How busy the video encoder is. Each frame's time inside the encoder (from entering it to its
// encoded output) is set against the interval between frames at the frame rate aimed for: an
// encoder that needs most of that interval cannot keep the frame rate, and the processor is what
// limits the picture ("cpu"). webrtcbin does not tell this, so the encoder branch measures it.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace corvane::rtc {

// The share of the frame interval the encoder may use before it counts as overloaded.
constexpr double kEncoderOverload = 0.85;
// Fewer encoded frames than this in the window say nothing about the encoder.
constexpr std::size_t kEncoderMinFrames = 5;

// "cpu" when the mean of the encode times (ms) of recent frames reaches kEncoderOverload of the
// interval at framesPerSecond (30 when that is not a positive number), else "none".
std::string encoderLimitation(const std::vector<double>& encodeMs, double framesPerSecond);

class EncoderLoad {
public:
    // The encoder took the frame with this presentation time (times in µs of a steady clock).
    void entered(std::uint64_t pts, std::int64_t atUs);
    // Its encoded output left the encoder. Frames the encoder dropped (earlier presentation
    // times still waiting) are forgotten.
    void left(std::uint64_t pts, std::int64_t atUs);
    // The limitation over the frames encoded in the 2 s before nowUs.
    std::string limitation(std::int64_t nowUs, double framesPerSecond);

private:
    struct Waiting {
        std::uint64_t pts;
        std::int64_t atUs;
    };
    struct Encoded {
        std::int64_t atUs;
        double ms;
    };
    void forget(std::int64_t nowUs);

    std::deque<Waiting> waiting_;
    std::deque<Encoded> encoded_;
};

}  // namespace corvane::rtc
