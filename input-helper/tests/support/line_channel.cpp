#include "support/line_channel.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace corvane::input::testing {

LineChannel::LineChannel(LineChannel&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), buffer_(std::move(other.buffer_)), ended_(other.ended_) {}

LineChannel& LineChannel::operator=(LineChannel&& other) noexcept {
    std::swap(fd_, other.fd_);
    std::swap(buffer_, other.buffer_);
    std::swap(ended_, other.ended_);
    return *this;
}

LineChannel::~LineChannel() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool LineChannel::fill(std::chrono::steady_clock::time_point deadline) {
    if (ended_) {
        return false;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd pfd{fd_, POLLIN, 0};
    const int ready = poll(&pfd, 1, static_cast<int>(std::max<long>(0, left.count())));
    if (ready <= 0) {
        return false;
    }
    char chunk[65536];
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) {
        return true;
    }
    if (n <= 0) {
        ended_ = true;
        return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

std::optional<std::string> LineChannel::read_line(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::size_t lf = buffer_.find('\n');
        if (lf != std::string::npos) {
            std::string line = buffer_.substr(0, lf);
            buffer_.erase(0, lf + 1);
            return line;
        }
        if (!fill(deadline) && (ended_ || std::chrono::steady_clock::now() >= deadline)) {
            return std::nullopt;
        }
    }
}

std::string LineChannel::read_all(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (fill(deadline) || (!ended_ && std::chrono::steady_clock::now() < deadline)) {
    }
    return std::exchange(buffer_, {});
}

}  // namespace corvane::input::testing
