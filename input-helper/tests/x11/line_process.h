#pragma once
// A child program of the Xvfb tests that talks in lines: its standard output is read line by line,
// lines can be written to its standard input, and it is stopped when the object goes.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/line_channel.h"

namespace corvane::input::testing {

class LineProcess {
public:
    explicit LineProcess(std::vector<std::string> argv);
    ~LineProcess();
    LineProcess(const LineProcess&) = delete;
    LineProcess& operator=(const LineProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    std::optional<std::string> read_line(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Reads lines until one starts with prefix and returns it; none when it did not come in time.
    std::optional<std::string> wait_for(std::string_view prefix,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(5));
    void write_line(std::string_view line);
    // Closes the child's input, lets it end for up to two seconds, then ends it.
    void stop();

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    LineChannel stdout_;
};

}  // namespace corvane::input::testing
