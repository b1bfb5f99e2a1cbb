#include "rtc/pipeline_stopper.h"

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "core/next_signal.h"
#include "rtc/thread_relay.h"

namespace corvane::rtc {

namespace {

// Lives on the waiting thread; the stopping thread reaches it only through a relay.
class StopWaiter : public QObject {
    Q_OBJECT
signals:
    void stopped();
};

// Stops still running when the process exits are waited for a while: a pipeline torn down by the
// exit itself would crash in its streaming threads.
struct RunningStops {
    std::mutex mutex;
    std::condition_variable finished;
    int count = 0;

    static RunningStops& instance() {
        static RunningStops* stops = [] {
            std::atexit([] {
                RunningStops& self = *stops;
                std::unique_lock lock(self.mutex);
                self.finished.wait_for(lock, std::chrono::seconds(3), [&] { return self.count == 0; });
            });
            return new RunningStops;
        }();
        return *stops;
    }
};

void stopOnThread(GstRef<GstElement> pipeline, BeforeStop before, std::function<void()> done) {
    auto held = std::make_shared<GstRef<GstElement>>(std::move(pipeline));
    stopInBackground([held, before = std::move(before), done = std::move(done)] {
        if (before) {
            before(held->get());
        }
        gst_element_set_state(held->get(), GST_STATE_NULL);
        *held = GstRef<GstElement>();
        done();
    });
}

}  // namespace

void stopInBackground(std::function<void()> stop) {
    RunningStops& stops = RunningStops::instance();
    {
        std::lock_guard lock(stops.mutex);
        ++stops.count;
    }
    std::thread([stop = std::move(stop), &stops]() mutable {
        stop();
        stop = {};
        std::lock_guard lock(stops.mutex);
        --stops.count;
        stops.finished.notify_all();
    }).detach();
}

QCoro::Task<bool> stopPipeline(GstRef<GstElement> pipeline, std::chrono::milliseconds limit,
                               BeforeStop before) {
    if (!pipeline) {
        co_return true;
    }
    auto waiter = std::make_unique<StopWaiter>();
    auto stoppedFlag = std::make_shared<std::atomic_bool>(false);
    auto relay = ThreadRelay::create(waiter.get());
    StopWaiter* raw = waiter.get();
    stopOnThread(std::move(pipeline), std::move(before), [relay, stoppedFlag, raw] {
        stoppedFlag->store(true);
        relay->post([raw] { emit raw->stopped(); });
    });
    if (!stoppedFlag->load()) {
        NextSignal stopped(raw, &StopWaiter::stopped, limit);
        co_await stopped.arrival();
    }
    co_return stoppedFlag->load();
}

void stopPipelineInBackground(GstRef<GstElement> pipeline, std::function<void()> stopped, BeforeStop before) {
    if (pipeline) {
        stopOnThread(
            std::move(pipeline), std::move(before), stopped ? std::move(stopped) : [] {});
    }
}

}  // namespace corvane::rtc

#include "pipeline_stopper.moc"
