#pragma once
// A controller and a host connection in one process, negotiated over loopback the way a session
// negotiates them, for the benchmarks.
#include <memory>
#include <utility>
#include <vector>

#include "rtc/peer_connection.h"

namespace corvane::bench {

struct LoopbackPeers {
    std::unique_ptr<rtc::PeerConnection> controller =
        std::make_unique<rtc::PeerConnection>(rtc::PeerConfiguration{});
    std::unique_ptr<rtc::PeerConnection> host =
        std::make_unique<rtc::PeerConnection>(rtc::PeerConfiguration{});

    LoopbackPeers();
    // Offer, answer, candidates; returns once both sides are connected (false after timeoutMs).
    bool connect(int timeoutMs = 20000);
    // Closes both connections and waits until their pipelines stopped.
    void close();

private:
    std::shared_ptr<std::vector<std::pair<rtc::PeerConnection*, rtc::IceCandidate>>> pending_;
};

// Runs the event loop until condition holds (false after timeoutMs).
template <typename Condition>
bool spinUntil(Condition condition, int timeoutMs);

}  // namespace corvane::bench

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

template <typename Condition>
bool corvane::bench::spinUntil(Condition condition, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    // Sleeps between events: the condition may change on another thread, so a timer wakes the loop
    // now and then to look again. (processEvents with a time limit returns at once when nothing is
    // pending, and spinning on it took a whole core from the pipelines being measured.)
    QTimer look;
    look.start(5);
    while (!condition()) {
        if (elapsed.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
