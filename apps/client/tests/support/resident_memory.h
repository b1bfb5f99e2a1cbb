#pragma once
// This process's resident memory, for the tests in which a partner floods a session: both desks
// run in the test's process, so what either holds shows here.
#include <QFile>
#include <cstdlib>

#include "corvane/testing/wait_until.h"

namespace corvane::testing {

inline constexpr qint64 kMiB = 1024 * 1024;
// The most a desk may grow by while its partner floods it, whatever it sends.
inline constexpr qint64 kFloodGrowthAllowed = 64 * kMiB;
// How far a flood's sender may run ahead of what the flooded desk took in: both desks share the
// test's thread, which a real flooder's sending never takes from its partner.
inline constexpr int kFloodAhead = 500;

inline qint64 residentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
        }
    }
    return 0;
}

// The resident memory once the session's picture runs: its encoder and decoder take their
// buffers in the first seconds.
inline qint64 settledResidentBytes() {
    qint64 last = residentBytes();
    int steady = 0;
    for (int second = 0; second < 30 && steady < 3; ++second) {
        runEventsFor(1000);
        const qint64 now = residentBytes();
        steady = std::abs(now - last) < kMiB ? steady + 1 : 0;
        last = now;
    }
    return last;
}

}  // namespace corvane::testing
