#include "rtc/send_budget.h"

namespace corvane::rtc {

bool SendBudget::admit(quint64 buffered, quint64 size, milliseconds now) {
    if (size <= ceiling_ && buffered <= ceiling_ - size) {
        return true;
    }
    if (!refusedSince_) {
        refusedSince_ = now;
    }
    return false;
}

std::optional<SendBudget::milliseconds> SendBudget::patienceEndsAt() const {
    if (!refusedSince_) {
        return std::nullopt;
    }
    return *refusedSince_ + patience_;
}

bool SendBudget::stalled(milliseconds now) const {
    const auto endsAt = patienceEndsAt();
    return endsAt && now >= *endsAt;
}

}  // namespace corvane::rtc
