#include "main/parent_watch.h"

#include <unistd.h>

namespace corvane::input {

ParentWatch ParentWatch::find() {
    ParentWatch watch;
    const pid_t parent = getppid();
    if (parent > 1) {
        watch.parent_ = static_cast<ProcessId>(parent);
    }
    return watch;
}

bool ParentWatch::parent_ended() {
    const auto now = std::chrono::steady_clock::now();
    if (!parent_ || now < nextLook_) {
        return false;
    }
    nextLook_ = now + std::chrono::milliseconds(10);
    return static_cast<ProcessId>(getppid()) != *parent_;
}

}  // namespace corvane::input
