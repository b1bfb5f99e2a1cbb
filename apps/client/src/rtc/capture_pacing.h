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

// The time a read that was due at readAt and began at now counts as, for the next one's interval:
// its due time when it is late by less than an interval (a busy processor wakes the reader late,
// and counting from the late start would lose frames from a steadily changing screen), else now.
std::int64_t countedReadTime(std::int64_t readAt, std::int64_t now, std::int64_t intervalNs);

// The interval between reads at framesPerSecond (at least 1).
std::int64_t captureInterval(int framesPerSecond);

}  // namespace corvane::rtc
