#include "rtc/tap_feed.h"

namespace corvane::rtc {

void TapFeed::bind() {
    bound_ = true;
    subscribe();
}

void TapFeed::setSource(std::shared_ptr<SampleTap> tap, QString trackId) {
    if (source_) {
        source_->unsubscribe(token_);
        token_ = 0;
    }
    source_ = std::move(tap);
    trackId_ = source_ ? std::move(trackId) : QString();
    subscribe();
}

void TapFeed::subscribe() {
    if (bound_ && source_ && token_ == 0) {
        token_ = source_->subscribe(push_);
    }
}

}  // namespace corvane::rtc
