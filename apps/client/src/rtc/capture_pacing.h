#pragma once
// When the screen reader takes its next frame. A change is read as soon as it arrives, unless the
// last read is closer than one frame interval: then it is read when that interval ends, never
// dropped. An unchanged screen is read again only after a long pause, so that a receiver that lost
// a frame or joined late still gets a picture.
#include <cstdint>
#include <optional>

namespace corvane::rtc {

// Times in ns of one steady clock.
struct CapturePacing {
    std::optional<std::int64_t> lastReadAt;  // none before the first read
    std::optional<std::int64_t> changedAt;   // the first change not read yet
    std::int64_t intervalNs = 0;             // the shortest time between two reads
    std::int64_t refreshNs = 0;              // an unchanged screen is read again after this
};

// The time of the next read; one at or before now means at once.
std::int64_t nextCaptureRead(const CapturePacing& pacing);

// The interval between reads at framesPerSecond (at least 1).
std::int64_t captureInterval(int framesPerSecond);

}  // namespace corvane::rtc
