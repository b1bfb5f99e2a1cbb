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

    // Waits until every expected line arrived. The output of a flood runs to megabytes and the wait
    // looks again after every event of the test's thread, which the desks under test share: each
    // look searches only what came since the last one (and a line's length before it, for a line
    // that arrived in two reads).
    bool saw(const QStringList& lines, int timeoutMs = 5000) {
        QStringList missing;
        for (const QString& line : lines) {
            missing.append(line + "\n");
        }
        qsizetype searched = 0;
        return waitUntil(
            [&] {
                read();
                missing.removeIf([&](const QString& line) {
                    return output_.indexOf(line, std::max<qsizetype>(0, searched - line.size())) >= 0;
                });
                searched = output_.size();
                return missing.isEmpty();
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
