#include "rtc/sample_tap.h"

#include <vector>

namespace corvane::rtc {

int SampleTap::subscribe(Listener listener) {
    std::lock_guard lock(mutex_);
    const int token = next_++;
    listeners_.emplace(token, std::make_shared<Listener>(std::move(listener)));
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
