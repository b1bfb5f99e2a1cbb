#include "x11/line_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "corvane/testing/patience.h"

extern char** environ;

namespace corvane::input::testing {

LineProcess::LineProcess(std::vector<std::string> argv) {
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    std::vector<char*> pointers;
    for (auto& arg : argv) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    if (posix_spawnp(&pid_, pointers[0], &actions, nullptr, pointers.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    stdin_ = input[1];
    stdout_ = LineChannel(output[0]);
}

LineProcess::~LineProcess() {
    stop();
}

std::optional<std::string> LineProcess::read_line(std::chrono::milliseconds timeout) {
    return stdout_.read_line(corvane::testing::patient(timeout));
}

std::optional<std::string> LineProcess::wait_for(std::string_view prefix, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + corvane::testing::patient(timeout);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        auto line = stdout_.read_line(left);
        if (!line) {
            return std::nullopt;
        }
        if (line->starts_with(prefix)) {
            return line;
        }
    }
}

void LineProcess::write_line(std::string_view line) {
    const std::string text = std::string(line) + "\n";
    [[maybe_unused]] const ssize_t written = write(stdin_, text.data(), text.size());
}

void LineProcess::stop() {
    if (stdin_ >= 0) {
        close(stdin_);
        stdin_ = -1;
    }
    if (pid_ <= 0) {
        return;
    }
    int status = 0;
    const auto deadline =
        std::chrono::steady_clock::now() + corvane::testing::patient(std::chrono::seconds(2));
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        // Polling the child's end; nothing else tells when it went.
        usleep(10000);
    }
    pid_ = -1;
}

}  // namespace corvane::input::testing
