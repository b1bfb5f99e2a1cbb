#include "rtc/capture_pacing.h"

#include <algorithm>

namespace corvane::rtc {

std::int64_t nextCaptureRead(const CapturePacing& pacing) {
    if (!pacing.lastReadAt) {
        return pacing.changedAt.value_or(0);
    }
    if (pacing.changedAt) {
        return std::max(*pacing.changedAt, *pacing.lastReadAt + pacing.intervalNs);
    }
    return *pacing.lastReadAt + std::max(pacing.refreshNs, pacing.intervalNs);
}

std::int64_t countedReadTime(std::int64_t readAt, std::int64_t now, std::int64_t intervalNs) {
    return now - readAt < intervalNs ? std::min(readAt, now) : now;
}

std::int64_t captureInterval(int framesPerSecond) {
    return 1'000'000'000 / std::max(1, framesPerSecond);
}

}  // namespace corvane::rtc
