#pragma once
// An X client in a process of its own, because the input helper never types into its host
// application's windows: one focused window at the top left corner of the display that reports the
// monotonic time at which each key press or release reaches it.
#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace corvane::bench {

struct KeyArrival {
    int type = 0;                  // KeyPress or KeyRelease
    std::int64_t nanoseconds = 0;  // std::chrono::steady_clock
};

class KeyWindowProcess {
public:
    KeyWindowProcess() = default;
    ~KeyWindowProcess();  // stops the client
    KeyWindowProcess(const KeyWindowProcess&) = delete;
    KeyWindowProcess& operator=(const KeyWindowProcess&) = delete;

    // Forks the client and waits until its window has the focus; call it before any thread starts.
    // False when the display cannot be opened.
    bool start();
    // Readable when an arrival waits.
    int fd() const { return reports_; }
    // The next arrival; nothing when the client is gone.
    std::optional<KeyArrival> read() const;

private:
    pid_t pid_ = -1;
    int reports_ = -1;
    int stop_ = -1;
};

}  // namespace corvane::bench
