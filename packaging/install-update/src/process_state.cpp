#include "process_state.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace corvane::install_update {

void takeOwnProcessState() {
    ::close_range(3, UINT_MAX, 0);
    ::umask(022);
    [[maybe_unused]] const int moved = ::chdir("/");
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signal = 1; signal < NSIG; ++signal) {
        // SIGKILL, SIGSTOP and the real-time signals glibc keeps for itself refuse the change.
        ::signal(signal, SIG_DFL);
    }
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
}

}  // namespace corvane::install_update
