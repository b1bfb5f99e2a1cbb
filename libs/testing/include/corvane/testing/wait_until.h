#pragma once
// Test helpers: run the event loop until a condition holds or a deadline passes (the deadline
// stretches with the machine's time scale, patience.h), or for a span of time as it is.
//
// Both sleep while no event comes (processEvents with a time limit never waits for one, which
// would keep a core busy beside the threads under test); a short timer wakes them to look again at
// what other threads change.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "corvane/testing/patience.h"

namespace corvane::testing {

namespace detail {

// Wakes the event loop every few milliseconds while it lives.
class LookAgain {
public:
    LookAgain() { timer_.start(5); }

private:
    QTimer timer_;
};

}  // namespace detail

template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 10000) {
    const int deadlineMs = patientMs(timeoutMs);
    const detail::LookAgain lookAgain;
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > deadlineMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs the event loop for ms milliseconds, as they are: a span a test measures over or lets pass
// (a rate over ten seconds, what happens while nothing is expected), which the time scale must not
// change.
inline void runEventsFor(int ms) {
    const detail::LookAgain lookAgain;
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace corvane::testing
