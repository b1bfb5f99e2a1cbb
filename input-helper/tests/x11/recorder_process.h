#pragma once
// Runs x_event_recorder, a separate X client whose window reports the input events it receives.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/line_channel.h"

namespace corvane::input::testing {

class RecorderProcess {
public:
    // Window at (x, y) with the given size; options "focus", "grab-keyboard" and "parent=<window>".
    RecorderProcess(int x, int y, int width, int height, std::vector<std::string> options);
    ~RecorderProcess();
    RecorderProcess(const RecorderProcess&) = delete;
    RecorderProcess& operator=(const RecorderProcess&) = delete;

    bool ready() const { return pid_ > 0 && ready_; }
    pid_t pid() const { return pid_; }
    unsigned long window() const { return window_; }
    // The events up to the line equal to last, without motion lines (last included unless it is a
    // motion); none when last did not come in time.
    std::optional<std::vector<std::string>> events_until(
        const std::string& last, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Event lines that arrive within the time, without motion lines.
    std::vector<std::string> take_events(std::chrono::milliseconds timeout = std::chrono::milliseconds(150));
    // Closes the recorder's input and waits for it to end (its grab and focus go with it).
    void stop();

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    LineChannel stdout_;
    bool ready_ = false;
    unsigned long window_ = 0;
};

}  // namespace corvane::input::testing
