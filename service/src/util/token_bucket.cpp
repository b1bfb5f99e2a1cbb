#include "util/token_bucket.h"

#include <algorithm>

namespace corvane::service {

TokenBucket::TokenBucket(double perSecond, double burst, qint64 nowMs)
    : perSecond_(perSecond), burst_(burst), tokens_(burst), lastMs_(nowMs) {}

bool TokenBucket::take(qint64 nowMs) {
    if (nowMs > lastMs_) {
        tokens_ = std::min(burst_, tokens_ + static_cast<double>(nowMs - lastMs_) * perSecond_ / 1000.0);
        lastMs_ = nowMs;
    }
    if (tokens_ < 1.0) {
        return false;
    }
    tokens_ -= 1.0;
    return true;
}

}  // namespace corvane::service
