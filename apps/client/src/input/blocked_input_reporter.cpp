#include "input/blocked_input_reporter.h"

namespace corvane {

BlockedInputReporter::BlockedInputReporter(const MonotonicClock& clock,
                                           std::function<void(const QString&)> send,
                                           std::function<void()> changed)
    : clock_(clock), send_(std::move(send)), changed_(std::move(changed)) {
    appWindowTimer_.setSingleShot(true);
    appWindowTimer_.setInterval(kAppWindowNote);
    QObject::connect(&appWindowTimer_, &QTimer::timeout, [this] { changed_(); });
}

void BlockedInputReporter::report(const QString& reason) {
    const auto now = clock_.now();
    const auto last = sentAt_.find(reason);
    if (last == sentAt_.end() || now - last->second >= kRepeatAfter) {
        sentAt_[reason] = now;
        send_(reason);
    }
    if (reason == QLatin1String("host_app_window")) {
        appWindowBlockedAt_ = now;
        appWindowTimer_.start();
        changed_();
    }
}

bool BlockedInputReporter::appWindowBlockedRecently() const {
    return appWindowBlockedAt_ && clock_.now() - *appWindowBlockedAt_ < kAppWindowNote;
}

void BlockedInputReporter::forgetAppWindow() {
    appWindowBlockedAt_.reset();
    appWindowTimer_.stop();
}

}  // namespace corvane
