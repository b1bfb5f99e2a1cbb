#include "rtc/frame_rate_limit.h"

namespace corvane::rtc {

bool FrameRateLimit::admit(std::int64_t timeNs) {
    if (maxFps_ > 0 && last_) {
        const std::int64_t interval = 1'000'000'000 / maxFps_;
        if (timeNs - *last_ < interval - interval / 20) {
            return false;
        }
    }
    last_ = timeNs;
    return true;
}

}  // namespace corvane::rtc
