#include "tool_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "refusal.h"

namespace corvane::install_update {

namespace {

constexpr std::size_t kMaxOutput = 64 * 1024;

char* const* environment() {
    static char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    static char frontend[] = "DEBIAN_FRONTEND=noninteractive";
    static char language[] = "LC_ALL=C.UTF-8";
    static char* const variables[] = {path, frontend, language, nullptr};
    return variables;
}

[[noreturn]] void cannotStart(const std::string& program, int error) {
    throw Refused(Refusal::cannotPrepare, program + " could not run: " + std::strerror(error));
}

// Closes the descriptor when it goes.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

std::string readAll(int fd) {
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return output;
        }
        // Read on to the end so the tool never blocks on a full pipe; keep only the first part.
        output.append(buffer, std::min(static_cast<std::size_t>(got), kMaxOutput - output.size()));
    }
}

}  // namespace

ToolResult runTool(const std::vector<std::string>& command, bool capture) {
    std::vector<char*> arguments;
    for (const std::string& argument : command) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);

    Descriptor readEnd;
    Descriptor writeEnd;
    if (capture) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            cannotStart(command[0], errno);
        }
        readEnd.fd = ends[0];
        writeEnd.fd = ends[1];
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (capture) {
        posix_spawn_file_actions_adddup2(&actions, writeEnd.fd, STDOUT_FILENO);
    }
    pid_t child = 0;
    const int error =
        ::posix_spawn(&child, command[0].c_str(), &actions, nullptr, arguments.data(), environment());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        cannotStart(command[0], error);
    }
    ToolResult result{0, {}};
    if (capture) {
        ::close(std::exchange(writeEnd.fd, -1));
        result.output = readAll(readEnd.fd);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            cannotStart(command[0], errno);
        }
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace corvane::install_update
