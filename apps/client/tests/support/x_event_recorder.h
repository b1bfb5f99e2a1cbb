#pragma once
// A small X client with one window at the top left corner of the test's X display that reports
// every input event reaching it (x_event_recorder, built with the input helper's tests).
#include <gtest/gtest.h>
#include <QProcess>
#include <QStringList>
#include <algorithm>

#include "corvane/testing/wait_until.h"

namespace corvane::testing {

class EventRecorder {
public:
    explicit EventRecorder(const QString& program) {
        process_.start(program, {"0", "0", "400", "400", "focus"});
        if (!waitUntil([&] { return read().contains("ready"); }, 5000)) {
            ADD_FAILURE() << "the X event recorder did not start";
        }
    }
    ~EventRecorder() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(2000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    // Waits until every expected line arrived.
    bool saw(const QStringList& lines, int timeoutMs = 5000) {
        return waitUntil(
            [&] {
                read();
                return std::all_of(lines.begin(), lines.end(),
                                   [&](const QString& line) { return output_.contains(line + "\n"); });
            },
            timeoutMs);
    }
    // How many lines equal to line arrived so far.
    int count(const QString& line) {
        read();
        return static_cast<int>(output_.split('\n').count(line));
    }
    const QString& output() const { return output_; }

private:
    const QString& read() {
        output_ += QString::fromUtf8(process_.readAllStandardOutput());
        return output_;
    }

    QProcess process_;
    QString output_;
};

}  // namespace corvane::testing
