#include "rtc/inbox_budget.h"

#include <algorithm>

namespace corvane::rtc {

InboxBudget::Verdict InboxBudget::offer(quint64 size) {
    if (overflowed_) {
        return Verdict::Drop;
    }
    if (messages_ >= maxMessages_ || size > maxBytes_ || bytes_ > maxBytes_ - size) {
        overflowed_ = true;
        return Verdict::DropAndReport;
    }
    bytes_ += size;
    ++messages_;
    return Verdict::Keep;
}

void InboxBudget::release(quint64 size) {
    bytes_ -= std::min(size, bytes_);
    messages_ -= std::min<quint64>(1, messages_);
}

}  // namespace corvane::rtc
