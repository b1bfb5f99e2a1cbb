#include "inactivity/inactivity_watch.h"

#include <algorithm>

#include "core/errors.h"

namespace corvane {

namespace {

const nlohmann::ordered_json kCleared = {{"v", 1}, {"type", "inactivity.cleared"}};

}  // namespace

InactivityWatch::InactivityWatch(const MonotonicClock& clock, milliseconds minute, InactivityPort port)
    : clock_(clock), minute_(minute), port_(std::move(port)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { check(); });
}

void InactivityWatch::setMinutes(int minutes) {
    if (!inactivityChoice(minutes)) {
        throw ArgumentError(QStringLiteral("minutes"), QStringLiteral("Not a choice"));
    }
    minutes_ = minutes;
    if (minutes == 0) {
        if (tracker_ && tracker_->warned()) {
            sendCleared();
        }
        timer_.stop();
        tracker_.reset();
    } else if (!tracker_) {
        start();
    } else {
        tracker_->setMinutes(minutes);
        if (tracker_->activity(clock_.now())) {
            sendCleared();
        }
        schedule();
    }
    port_.changed();
}

void InactivityWatch::start() {
    if (!port_.hostingLive() || minutes_ <= 0 || tracker_) {
        return;
    }
    tracker_ = std::make_unique<InactivityTracker>(minutes_, clock_.now(), minute_);
    schedule();
}

void InactivityWatch::noteActivity() {
    if (!tracker_ || !port_.hosting()) {
        return;
    }
    if (tracker_->activity(clock_.now())) {
        sendCleared();
        schedule();
        port_.changed();
    }
}

void InactivityWatch::receiveKeep() {
    if (!port_.hostingLive()) {
        return;
    }
    const milliseconds now = clock_.now();
    if (lastKeepAt_ && now - *lastKeepAt_ < kKeepInterval) {
        return;
    }
    lastKeepAt_ = now;
    noteActivity();
}

void InactivityWatch::keep() {
    if (!port_.live()) {
        return;
    }
    if (port_.hosting()) {
        noteActivity();
    } else if (warningUntil_) {
        warningUntil_.reset();
        port_.send({{"v", 1}, {"type", "inactivity.keep"}});
        port_.changed();
    }
}

void InactivityWatch::receiveWarning(const nlohmann::ordered_json& message) {
    const auto seconds = warningSeconds(message);
    if (!port_.live() || port_.hosting() || !seconds) {
        return;
    }
    warningUntil_ = clock_.now() + std::chrono::seconds(*seconds);
    port_.changed();
}

void InactivityWatch::receiveCleared() {
    if (port_.hosting() || !std::exchange(warningUntil_, std::nullopt)) {
        return;
    }
    port_.changed();
}

void InactivityWatch::sessionEnded() {
    timer_.stop();
    tracker_.reset();
    lastKeepAt_.reset();
    warningUntil_.reset();
}

std::optional<milliseconds> InactivityWatch::endsAt() const {
    if (!port_.hosting()) {
        return warningUntil_;
    }
    if (tracker_ && tracker_->warned()) {
        return tracker_->deadline();
    }
    return std::nullopt;
}

void InactivityWatch::schedule() {
    timer_.stop();
    if (!tracker_ || tracker_->minutes() < 1) {
        return;
    }
    timer_.start(std::max(milliseconds(0), tracker_->nextCheck() - clock_.now()));
}

void InactivityWatch::check() {
    if (!tracker_ || !port_.hosting()) {
        return;
    }
    const milliseconds now = clock_.now();
    switch (tracker_->step(now)) {
        case InactivityStep::End:
            timer_.stop();
            tracker_.reset();
            port_.endSession();
            return;
        case InactivityStep::Warn:
            tracker_->markWarned();
            port_.send({{"v", 1},
                        {"type", "inactivity.warning"},
                        {"seconds", std::clamp(tracker_->secondsLeft(now), 1, 60)}});
            port_.changed();
            break;
        case InactivityStep::None:
            break;
    }
    schedule();
}

void InactivityWatch::sendCleared() {
    port_.send(kCleared);
}

}  // namespace corvane
