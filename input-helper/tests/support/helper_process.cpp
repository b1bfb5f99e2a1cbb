#include "support/helper_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

#include "corvane/testing/patience.h"

extern char** environ;

namespace corvane::input::testing {

using corvane::testing::patient;

namespace {

// Both ends close on exec and sit above the descriptors the child gets (0 to 4).
std::pair<int, int> make_pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    const int readEnd = fcntl(fds[0], F_DUPFD_CLOEXEC, 10);
    const int writeEnd = fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    close(fds[0]);
    close(fds[1]);
    return {readEnd, writeEnd};
}

std::vector<std::string> environment(bool fake) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (!text.starts_with("CORVANE_INPUT_")) {
            env.emplace_back(text);
        }
    }
    if (fake) {
        env.emplace_back("CORVANE_INPUT_BACKEND=fake");
        env.emplace_back("CORVANE_INPUT_FAKE_CONTROL_FD=3");
        env.emplace_back("CORVANE_INPUT_FAKE_LOG_FD=4");
    }
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

}  // namespace

HelperProcess::HelperProcess(HelperLaunch launch) {
    const auto [stdinRead, stdinWrite] = make_pipe();
    const auto [stdoutRead, stdoutWrite] = make_pipe();
    const auto [stderrRead, stderrWrite] = make_pipe();
    const auto [controlRead, controlWrite] = make_pipe();
    const auto [logRead, logWrite] = make_pipe();
    stdin_ = stdinWrite;
    control_ = controlWrite;
    stdout_ = LineChannel(stdoutRead);
    stderr_ = LineChannel(stderrRead);
    log_ = LineChannel(logRead);
    for (const Json& command : launch.startCommands) {
        control(command);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdinRead, 0);
    posix_spawn_file_actions_adddup2(&actions, stdoutWrite, 1);
    posix_spawn_file_actions_adddup2(&actions, stderrWrite, 2);
    if (launch.fake) {
        posix_spawn_file_actions_adddup2(&actions, controlRead, 3);
        posix_spawn_file_actions_adddup2(&actions, logWrite, 4);
    }
    std::vector<std::string> argv;
    if (launch.shellWrapper) {
        argv = {"/bin/sh", "-c", *launch.shellWrapper};
    }
    argv.emplace_back(CORVANE_INPUT_BINARY);
    argv.insert(argv.end(), launch.args.begin(), launch.args.end());
    std::vector<std::string> env = environment(launch.fake);
    auto argvPointers = pointers(argv);
    auto envPointers = pointers(env);
    const int failed =
        posix_spawn(&pid_, argvPointers[0], &actions, nullptr, argvPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    for (const int fd : {stdinRead, stdoutWrite, stderrWrite, controlRead, logWrite}) {
        close(fd);
    }
    if (failed != 0) {
        throw std::runtime_error("posix_spawn failed");
    }
}

HelperProcess::~HelperProcess() {
    // A graceful stop first: at the end of its input the helper lets go of every key and button it
    // holds. Killed, it would leave them down on the X server, whose auto-repeat then types into the
    // next test's window.
    if (!exitCode_ && pid_ > 0) {
        if (stdin_ >= 0) {
            close_stdin();
        }
        if (!wait_exit(patient(5s))) {
            kill(pid_, SIGTERM);
            if (!wait_exit(patient(2s))) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
    }
    for (const int fd : {stdin_, control_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

bool HelperProcess::write_raw(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(stdin_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

Json HelperProcess::request(const Json& request) {
    send_line(line_of(request));
    return read_reply();
}

std::optional<std::string> HelperProcess::read_reply_line(std::chrono::milliseconds timeout) {
    return stdout_.read_line(patient(timeout));
}

Json HelperProcess::read_reply(std::chrono::milliseconds timeout) {
    for (;;) {
        const auto line = stdout_.read_line(patient(timeout));
        if (!line) {
            return Json("no reply");
        }
        Json parsed = Json::parse(*line);
        if (!parsed.is_object() || !parsed.contains("notice")) {
            return parsed;
        }
        notices_.push_back(std::move(parsed));
    }
}

void HelperProcess::control(const Json& command) {
    const std::string line = line_of(command) + "\n";
    if (write(control_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        throw std::runtime_error("control write failed");
    }
}

std::optional<std::vector<std::string>> HelperProcess::wait_for_log(std::string_view expected,
                                                                    std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + patient(timeout);
    std::vector<std::string> lines;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const auto line = log_.read_line(std::max(left, 0ms));
        if (!line) {
            return std::nullopt;
        }
        lines.push_back(*line);
        if (*line == expected) {
            return lines;
        }
    }
}

std::vector<std::string> HelperProcess::take_log(std::chrono::milliseconds timeout) {
    std::vector<std::string> lines;
    while (auto line = log_.read_line(timeout)) {
        lines.push_back(*line);
    }
    return lines;
}

std::string HelperProcess::take_stderr(std::chrono::milliseconds timeout) {
    return stderr_.read_all(timeout);
}

void HelperProcess::close_replies() {
    stdout_ = LineChannel();
}

void HelperProcess::close_stdin() {
    close(stdin_);
    stdin_ = -1;
}

void HelperProcess::send_signal(int signal) {
    kill(pid_, signal);
}

std::optional<int> HelperProcess::wait_exit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + patient(timeout);
    while (!exitCode_) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(2ms);
    }
    return exitCode_;
}

std::string line_of(const Json& value) {
    return value.dump();
}

Json grant_request(std::string_view id, std::string_view session, std::uint64_t epoch, bool allowControl) {
    return Json{{"requestId", id},
                {"type", "grant"},
                {"sessionId", session},
                {"permissionEpoch", epoch},
                {"allowControl", allowControl}};
}

Json input_request(std::string_view id, std::string_view session, std::uint64_t epoch, std::uint64_t seq,
                   Json event) {
    return Json{{"requestId", id},          {"type", "input"}, {"sessionId", session},
                {"permissionEpoch", epoch}, {"seq", seq},      {"event", std::move(event)}};
}

Json heartbeat_request(std::string_view id, std::string_view session, std::uint64_t epoch) {
    return Json{{"requestId", id}, {"type", "heartbeat"}, {"sessionId", session}, {"permissionEpoch", epoch}};
}

Json key_event(std::string_view kind, std::string_view code, std::string_view key) {
    return Json{{"kind", kind}, {"code", code}, {"key", key}};
}

Json button_event(std::string_view kind, int button) {
    return Json{{"kind", kind}, {"button", button}};
}

Json move_event(double x, double y) {
    return Json{{"kind", "pointer_move"}, {"x", x}, {"y", y}};
}

Json result_of(const Json& reply) {
    if (!reply.is_object() || reply.value("ok", false) != true) {
        return Json("not a success: " + reply.dump());
    }
    return reply.at("result");
}

std::string error_code_of(const Json& reply) {
    if (!reply.is_object() || !reply.contains("error")) {
        return "not an error: " + reply.dump();
    }
    return reply.at("error").at("code").get<std::string>();
}

}  // namespace corvane::input::testing
