#pragma once
// corvane-input started as a child over pipes, for the benchmarks.
#include <sys/types.h>

#include <string>
#include <vector>

namespace corvane::bench {

class HelperPipe {
public:
    // environment: extra NAME=value entries.
    explicit HelperPipe(const std::vector<std::string>& environment);
    ~HelperPipe();
    HelperPipe(const HelperPipe&) = delete;
    HelperPipe& operator=(const HelperPipe&) = delete;

    bool write_all(const std::string& bytes);
    // The next reply line; empty at the end of the output.
    std::string read_line();
    int reply_fd() const { return stdout_; }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    std::string buffer_;
    std::size_t start_ = 0;  // where the unread part of buffer_ begins
};

}  // namespace corvane::bench
