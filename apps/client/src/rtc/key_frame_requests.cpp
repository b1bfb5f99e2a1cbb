#include "rtc/key_frame_requests.h"

namespace corvane::rtc {

bool KeyFrameRequests::withinGap(std::int64_t now) const {
    return lastAt_ && now - *lastAt_ < kKeyFrameGapMs;
}

bool KeyFrameRequests::receiverAsked(std::int64_t now) {
    if (withinGap(now)) {
        owed_ = true;
        return false;
    }
    lastAt_ = now;
    owed_ = false;
    return true;
}

void KeyFrameRequests::keyFrameMade(std::int64_t now) {
    lastAt_ = now;
    owed_ = false;
}

std::optional<std::int64_t> KeyFrameRequests::owedFrom() const {
    if (!owed_ || !lastAt_) {
        return std::nullopt;
    }
    return *lastAt_ + kKeyFrameGapMs;
}

bool KeyFrameRequests::owedNow(std::int64_t now) {
    if (!owed_ || withinGap(now)) {
        return false;
    }
    lastAt_ = now;
    owed_ = false;
    return true;
}

}  // namespace corvane::rtc
