// The process may exit while a thread that used OpenSSL is still ending, as the peer connection's
// DTLS threads do when a session was stopped just before the application quit.
#include <openssl/err.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "rtc/gst_runtime.h"

namespace {

struct EndingThread {
    std::mutex mutex;
    std::condition_variable changed;
    bool usedOpenSsl = false;
    bool leave = false;
    std::thread thread;
};

EndingThread& ending() {
    static EndingThread* state = new EndingThread;
    return *state;
}

[[noreturn]] void exitWhileAThreadThatUsedOpenSslEnds() {
    corvane::rtc::ensureGstreamer();
    // Registered before OpenSSL is first used, so this runs after whatever OpenSSL runs at exit:
    // the thread ends, and frees its OpenSSL state, only then.
    std::atexit([] {
        EndingThread& state = ending();
        {
            std::lock_guard lock(state.mutex);
            state.leave = true;
        }
        state.changed.notify_all();
        state.thread.join();
    });
    EndingThread& state = ending();
    state.thread = std::thread([&state] {
        ERR_clear_error();  // gives the thread OpenSSL state of its own
        std::unique_lock lock(state.mutex);
        state.usedOpenSsl = true;
        state.changed.notify_all();
        state.changed.wait(lock, [&] { return state.leave; });
    });
    {
        std::unique_lock lock(state.mutex);
        state.changed.wait(lock, [&] { return state.usedOpenSsl; });
    }
    std::exit(0);
}

TEST(ProcessExit, AThreadThatUsedOpenSslMayEndWhileTheProcessExits) {
    // A fresh process, so that nothing before the test has touched OpenSSL.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWhileAThreadThatUsedOpenSslEnds(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
