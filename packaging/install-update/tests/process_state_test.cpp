// The update program takes nothing over from whoever started it: a child process is left the way a
// hostile caller would leave it, and after taking its own state it checks each part.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "process_state.h"

namespace corvane::install_update {
namespace {

enum Leftover {
    openDescriptor = 1,
    creationMask = 2,
    workingFolder = 4,
    blockedSignal = 8,
    ignoredSignal = 16,
    sizeLimit = 32,
};

int leftoversAfterTakingOwnState() {
    ::umask(0);
    [[maybe_unused]] const int moved = ::chdir("/tmp");
    ::dup2(STDOUT_FILENO, 10);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
    ::signal(SIGCHLD, SIG_IGN);
    rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);

    takeOwnProcessState();

    int leftovers = 0;
    if (::fcntl(10, F_GETFD) != -1) {
        leftovers |= openDescriptor;
    }
    if (::umask(022) != 022) {
        leftovers |= creationMask;
    }
    char folder[PATH_MAX] = {};
    if (::getcwd(folder, sizeof folder) == nullptr || std::string(folder) != "/") {
        leftovers |= workingFolder;
    }
    sigset_t now;
    ::sigprocmask(SIG_BLOCK, nullptr, &now);
    if (sigismember(&now, SIGTERM)) {
        leftovers |= blockedSignal;
    }
    struct sigaction child {};
    ::sigaction(SIGCHLD, nullptr, &child);
    if (child.sa_handler != SIG_DFL) {
        leftovers |= ignoredSignal;
    }
    rlimit size{};
    ::getrlimit(RLIMIT_FSIZE, &size);
    // Only root may raise a limit again; others keep what they were given.
    if (::geteuid() == 0 && size.rlim_cur != RLIM_INFINITY) {
        leftovers |= sizeLimit;
    }
    return leftovers;
}

TEST(ProcessState, NothingOfTheCallersRemains) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(leftoversAfterTakingOwnState());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "left over (see Leftover): " << WEXITSTATUS(status);
}

}  // namespace
}  // namespace corvane::install_update
