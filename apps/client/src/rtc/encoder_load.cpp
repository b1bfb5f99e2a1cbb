#include "rtc/encoder_load.h"

#include <cmath>
#include <numeric>

namespace corvane::rtc {

namespace {
constexpr std::int64_t kWindowUs = 2'000'000;
// More frames than this waiting for output means the pairing is lost (the encoder was flushed).
constexpr std::size_t kMaxWaiting = 64;
constexpr double kDefaultFps = 30;
}  // namespace

std::string encoderLimitation(const std::vector<double>& encodeMs, double framesPerSecond) {
    if (encodeMs.size() < kEncoderMinFrames) {
        return "none";
    }
    const double fps = std::isfinite(framesPerSecond) && framesPerSecond > 0 ? framesPerSecond : kDefaultFps;
    const double mean =
        std::accumulate(encodeMs.begin(), encodeMs.end(), 0.0) / static_cast<double>(encodeMs.size());
    return mean >= kEncoderOverload * 1000.0 / fps ? "cpu" : "none";
}

void EncoderLoad::entered(std::uint64_t pts, std::int64_t atUs) {
    if (waiting_.size() >= kMaxWaiting) {
        waiting_.clear();
    }
    waiting_.push_back({pts, atUs});
}

void EncoderLoad::left(std::uint64_t pts, std::int64_t atUs) {
    while (!waiting_.empty() && waiting_.front().pts < pts) {
        waiting_.pop_front();
    }
    if (waiting_.empty() || waiting_.front().pts != pts) {
        return;
    }
    encoded_.push_back({atUs, static_cast<double>(atUs - waiting_.front().atUs) / 1000.0});
    waiting_.pop_front();
    forget(atUs);
}

std::string EncoderLoad::limitation(std::int64_t nowUs, double framesPerSecond) {
    forget(nowUs);
    std::vector<double> times;
    times.reserve(encoded_.size());
    for (const Encoded& frame : encoded_) {
        times.push_back(frame.ms);
    }
    return encoderLimitation(times, framesPerSecond);
}

void EncoderLoad::forget(std::int64_t nowUs) {
    while (!encoded_.empty() && encoded_.front().atUs <= nowUs - kWindowUs) {
        encoded_.pop_front();
    }
}

}  // namespace corvane::rtc
