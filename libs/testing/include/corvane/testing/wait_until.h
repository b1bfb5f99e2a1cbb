#pragma once
// Test helpers: run the event loop until a condition holds or a deadline passes, or for a time.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace corvane::testing {

template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 10000) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Time passes with the event loop running.
inline void letTimePass(int ms) {
    QElapsedTimer waited;
    waited.start();
    waitUntil([&] { return waited.elapsed() >= ms; }, ms + 1000);
}

}  // namespace corvane::testing
