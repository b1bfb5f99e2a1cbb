#include "rtc/sample_tap.h"

#include <vector>

namespace corvane::rtc {

SampleTap::~SampleTap() {
    if (newest_ != nullptr) {
        gst_sample_unref(newest_);
    }
}

int SampleTap::subscribe(Listener listener) {
    std::lock_guard lock(mutex_);
    const int token = next_++;
    auto& added = *listeners_.emplace(token, std::make_shared<Listener>(std::move(listener))).first->second;
    // Under the lock, so that a sample published meanwhile reaches the listener after this one.
    if (newest_ != nullptr) {
        added(newest_);
    }
    return token;
}

void SampleTap::unsubscribe(int token) {
    std::lock_guard lock(mutex_);
    listeners_.erase(token);
}

void SampleTap::publish(GstSample* sample) {
    std::vector<std::shared_ptr<Listener>> current;
    {
        std::lock_guard lock(mutex_);
        if (keepNewest_) {
            gst_mini_object_replace(reinterpret_cast<GstMiniObject**>(&newest_),
                                    GST_MINI_OBJECT_CAST(sample));
        }
        current.reserve(listeners_.size());
        for (const auto& [token, listener] : listeners_) {
            current.push_back(listener);
        }
    }
    for (const auto& listener : current) {
        (*listener)(sample);
    }
}

}  // namespace corvane::rtc
