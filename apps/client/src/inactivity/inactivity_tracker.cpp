#include "inactivity/inactivity_tracker.h"

#include <algorithm>

#include "corvane/json/strict.h"

namespace corvane {

bool inactivityChoice(int minutes) {
    return std::find(std::begin(kInactivityChoices), std::end(kInactivityChoices), minutes) !=
           std::end(kInactivityChoices);
}

QString inactivityStepText(InactivityStep step) {
    switch (step) {
        case InactivityStep::None:
            return QStringLiteral("InactivityStep.none");
        case InactivityStep::Warn:
            return QStringLiteral("InactivityStep.warn");
        case InactivityStep::End:
            break;
    }
    return QStringLiteral("InactivityStep.end");
}

InactivityTracker::InactivityTracker(int minutes, milliseconds now, milliseconds minute)
    : minutes_(minutes), minute_(minute), lastActivity_(now) {}

milliseconds InactivityTracker::deadline() const {
    return lastActivity_ + minutes_ * minute_;
}

milliseconds InactivityTracker::warnAt() const {
    return deadline() - minute_;
}

milliseconds InactivityTracker::nextCheck() const {
    return warned_ ? deadline() : warnAt();
}

int InactivityTracker::secondsLeft(milliseconds now) const {
    const auto left = (deadline() - now).count();
    return left > 0 ? static_cast<int>((left + 999) / 1000) : 0;
}

InactivityStep InactivityTracker::step(milliseconds now) const {
    if (minutes_ <= 0) {
        return InactivityStep::None;
    }
    if (now >= deadline()) {
        return InactivityStep::End;
    }
    if (!warned_ && now >= warnAt()) {
        return InactivityStep::Warn;
    }
    return InactivityStep::None;
}

bool InactivityTracker::activity(milliseconds now) {
    if (now > lastActivity_) {
        lastActivity_ = now;
    }
    return std::exchange(warned_, false);
}

QString inactivityWarningText(int seconds) {
    return QStringLiteral("Ending in %1 s — no activity").arg(seconds);
}

bool sentMessageIsActivity(const QString& type) {
    return type == QLatin1String("chat") || type == QLatin1String("clipboard") ||
           type == QLatin1String("clipboard.request");
}

std::optional<int> warningSeconds(const nlohmann::ordered_json& message) {
    const auto seconds = json::integer(message, "seconds");
    if (!seconds || *seconds < 1 || *seconds > 60) {
        return std::nullopt;
    }
    return static_cast<int>(*seconds);
}

}  // namespace corvane
