#pragma once
// The process that started the helper: protected from remote input, and watched so that the helper
// ends when it does.
#include <chrono>
#include <optional>

#include "native/platform_probe.h"

namespace corvane::input {

class ParentWatch {
public:
    // The parent at start; none when the helper was already orphaned (its parent is init).
    static ParentWatch find();

    std::optional<ProcessId> parent() const { return parent_; }
    // True once the parent has ended (the helper was handed to another process). Looks at most
    // every 10 ms, which keeps a system call off the path of every request.
    bool parent_ended();

private:
    std::optional<ProcessId> parent_;
    std::chrono::steady_clock::time_point nextLook_;
};

}  // namespace corvane::input
