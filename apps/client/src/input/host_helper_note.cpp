#include "input/host_helper_note.h"

namespace corvane {

HostHelperNote::HostHelperNote(const MonotonicClock& clock, std::function<void()> changed)
    : clock_(clock), changed_(std::move(changed)) {
    lapse_.setSingleShot(true);
    lapse_.setInterval(kStartingHolds);
    QObject::connect(&lapse_, &QTimer::timeout, [this] { changed_(); });
}

bool HostHelperNote::told(const QString& reason) {
    if (reason == QLatin1String("host_input_starting")) {
        startingAt_ = clock_.now();
        failed_ = false;
        lapse_.start();
    } else if (reason == QLatin1String("host_input_failed")) {
        startingAt_.reset();
        failed_ = true;
        lapse_.stop();
    } else {
        return false;
    }
    changed_();
    return true;
}

HostHelper HostHelperNote::state() const {
    if (failed_) {
        return HostHelper::Failed;
    }
    if (startingAt_ && clock_.now() - *startingAt_ < kStartingHolds) {
        return HostHelper::Starting;
    }
    return HostHelper::Ready;
}

void HostHelperNote::forget() {
    if (!failed_ && !startingAt_) {
        return;
    }
    startingAt_.reset();
    failed_ = false;
    lapse_.stop();
    changed_();
}

}  // namespace corvane
