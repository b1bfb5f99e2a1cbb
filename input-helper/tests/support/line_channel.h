#pragma once
// Reads lines from a pipe with a time limit, keeping what arrived after the last whole line.
#include <chrono>
#include <optional>
#include <string>

namespace corvane::input::testing {

class LineChannel {
public:
    LineChannel() = default;
    explicit LineChannel(int fd) : fd_(fd) {}
    LineChannel(LineChannel&& other) noexcept;
    LineChannel& operator=(LineChannel&& other) noexcept;
    ~LineChannel();

    // The next line without its line feed; none when the time ran out or the pipe ended.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout);
    // Everything that arrives until the pipe ends or the time runs out.
    std::string read_all(std::chrono::milliseconds timeout);
    bool ended() const { return ended_; }
    int fd() const { return fd_; }

private:
    bool fill(std::chrono::steady_clock::time_point deadline);

    int fd_ = -1;
    std::string buffer_;
    bool ended_ = false;
};

}  // namespace corvane::input::testing
