#include "x11/recorder_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "corvane/testing/patience.h"

extern char** environ;

namespace corvane::input::testing {

RecorderProcess::RecorderProcess(int x, int y, int width, int height, std::vector<std::string> options) {
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    std::vector<std::string> args{X_EVENT_RECORDER, std::to_string(x), std::to_string(y),
                                  std::to_string(width), std::to_string(height)};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    stdin_ = input[1];
    stdout_ = LineChannel(output[0]);
    const auto line = stdout_.read_line(corvane::testing::patient(std::chrono::seconds(5)));
    ready_ = line && line->starts_with("ready ");
    if (ready_) {
        window_ = std::stoul(line->substr(line->rfind(' ') + 1));
    }
}

RecorderProcess::~RecorderProcess() {
    stop();
}

void RecorderProcess::stop() {
    if (stdin_ >= 0) {
        close(stdin_);
        stdin_ = -1;
    }
    if (pid_ > 0) {
        int status = 0;
        for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
            usleep(10000);
        }
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
}

std::optional<std::vector<std::string>> RecorderProcess::events_until(const std::string& last,
                                                                      std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + corvane::testing::patient(timeout);
    std::vector<std::string> lines;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const auto line = stdout_.read_line(left);
        if (!line) {
            break;
        }
        if (!line->starts_with("motion ")) {
            lines.push_back(*line);
        }
        if (*line == last) {
            return lines;
        }
    }
    return std::nullopt;
}

std::vector<std::string> RecorderProcess::take_events(std::chrono::milliseconds timeout) {
    std::vector<std::string> lines;
    while (const auto line = stdout_.read_line(timeout)) {
        if (!line->starts_with("motion ")) {
            lines.push_back(*line);
        }
    }
    return lines;
}

}  // namespace corvane::input::testing
