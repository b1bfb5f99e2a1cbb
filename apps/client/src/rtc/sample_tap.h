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
    // Whether a listener that comes late is first given the newest sample so far: a decoded
    // picture that arrived before anyone looked must not wait for the next one.
    enum class Late { Waits, GetsNewest };

    explicit SampleTap(Late late = Late::Waits) : keepNewest_(late == Late::GetsNewest) {}
    ~SampleTap();
    SampleTap(const SampleTap&) = delete;
    SampleTap& operator=(const SampleTap&) = delete;

    // Returns a token for unsubscribe(). With Late::GetsNewest the listener is called with the
    // newest sample, if any, before this returns and before any later sample reaches it.
    int subscribe(Listener listener);
    // After it returns no new call of that listener starts; one already running may finish.
    void unsubscribe(int token);
    // Any thread; the sample stays owned by the caller.
    void publish(GstSample* sample);

private:
    std::mutex mutex_;
    const bool keepNewest_;
    GstSample* newest_ = nullptr;
    int next_ = 1;
    std::map<int, std::shared_ptr<Listener>> listeners_;
};

}  // namespace corvane::rtc
