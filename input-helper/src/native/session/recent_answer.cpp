#include "native/session/recent_answer.h"

namespace corvane::input {

LockAnswer RecentAnswer::read() {
    const auto now = now_();
    if (!answer_ || now - readAt_ >= keep_ || now < readAt_) {
        answer_ = source_.read();
        readAt_ = now;
    }
    return *answer_;
}

}  // namespace corvane::input
