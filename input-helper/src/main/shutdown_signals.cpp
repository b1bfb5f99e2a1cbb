#include "main/shutdown_signals.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>

namespace corvane::input {
namespace {

// Wakes the waiter when its owner stops it; it is blocked everywhere, so it harms nobody else.
constexpr int kWakeSignal = SIGUSR2;

sigset_t waited_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, kWakeSignal}) {
        sigaddset(&set, signal);
    }
    return set;
}

}  // namespace

std::unique_ptr<ShutdownSignals> ShutdownSignals::install() {
    const sigset_t set = waited_signals();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) {
        return nullptr;
    }
    std::unique_ptr<ShutdownSignals> signals(new ShutdownSignals());
    try {
        signals->waiter_ = std::thread([raw = signals.get()] { raw->wait_for_signals(); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return signals;
}

ShutdownSignals::~ShutdownSignals() {
    if (!waiter_.joinable()) {
        return;
    }
    stopping_.store(true);
    pthread_kill(waiter_.native_handle(), kWakeSignal);
    waiter_.join();
}

void ShutdownSignals::wait_for_signals() {
    const sigset_t set = waited_signals();
    while (!stopping_.load()) {
        siginfo_t info;
        if (sigwaitinfo(&set, &info) > 0 && info.si_signo != kWakeSignal) {
            requested_.store(true);
        }
    }
}

}  // namespace corvane::input
