#pragma once
// Hands every sample of one media source (video frames, sound chunks) to whoever listens: the
// encoder branch of a sender, a renderer, a benchmark. Samples arrive on a streaming thread and
// listeners run there, so a listener must be quick and must not touch Qt objects.
//
// Buffer timestamps on a tap are absolute times of the system clock every pipeline of the process
// shares (capture time for a capture), so a consumer in another pipeline keeps the source's timing.
#include <gst/gst.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace corvane::rtc {

class SampleTap {
public:
    using Listener = std::function<void(GstSample*)>;

    // Returns a token for unsubscribe().
    int subscribe(Listener listener);
    // After it returns no new call of that listener starts; one already running may finish.
    void unsubscribe(int token);
    // Any thread; the sample stays owned by the caller.
    void publish(GstSample* sample);

private:
    std::mutex mutex_;
    int next_ = 1;
    std::map<int, std::shared_ptr<Listener>> listeners_;
};

}  // namespace corvane::rtc
