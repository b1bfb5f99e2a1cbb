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

bool ParentWatch::parent_ended() const {
    return parent_ && static_cast<ProcessId>(getppid()) != *parent_;
}

}  // namespace corvane::input
