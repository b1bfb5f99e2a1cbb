#pragma once
// One running corvane-input process and the requests that wait for its replies. Whoever holds the
// last reference owns the process: stop() ends it in order, and dropping it while the process
// still runs stops it at once.
#include <QProcess>
#include <QString>
#include <chrono>
#include <map>
#include <memory>

#include <QCoroTask>

#include "core/errors.h"
#include "input/pending_reply.h"
#include "input/reply_line_splitter.h"

namespace corvane {

class HelperProcess {
public:
    // A helper that typed a character the layout lacks a moment ago takes up to 3 s more to end:
    // it unbinds the keycode once no window can still have to read it.
    static constexpr std::chrono::milliseconds kStopWait{5000};

    explicit HelperProcess(QProcess* process) : process_(process) {}
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    QProcess& process() { return *process_; }
    bool running() const { return process_->state() != QProcess::NotRunning; }
    // Writes one request line; false when the process does not take it.
    bool write(const QByteArray& line);
    // Every request that still waits fails with the error.
    void failPending(const HelperError& error);

    // Ends the process: pending requests fail, "stop" is sent and standard input closed; a
    // process that has not exited 2 s later is killed.
    static QCoro::Task<> stop(std::shared_ptr<HelperProcess> helper);

    std::map<QString, std::shared_ptr<PendingReply>> pending;
    ReplyLineSplitter lines;
    bool detached = false;       // no longer the client's helper; its end is no news
    bool exited = false;         // its output ended; handled once
    bool inputAnswered = false;  // it answered an input: it is past its slow first use

private:
    QProcess* process_;
};

}  // namespace corvane
