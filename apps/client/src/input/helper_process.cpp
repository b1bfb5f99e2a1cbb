#include "input/helper_process.h"

#include "platform/process_waits.h"

namespace corvane {
namespace {

const QByteArray kStopLine = QByteArrayLiteral("{\"requestId\":\"shutdown\",\"type\":\"stop\"}\n");

}  // namespace

HelperProcess::~HelperProcess() {
    failPending(HelperError(QStringLiteral("HELPER_CLOSED"), QStringLiteral("The input helper was closed")));
    process_->disconnect();
    if (running()) {
        // Nobody stopped it in order; the owner is going away, so end it now.
        process_->write(kStopLine);
        process_->closeWriteChannel();
        if (!process_->waitForFinished(static_cast<int>(kStopWait.count()))) {
            process_->kill();
            process_->waitForFinished(static_cast<int>(kStopWait.count()));
        }
    }
    // Possibly inside one of the process's own signals: delete it from the event loop.
    process_->deleteLater();
}

bool HelperProcess::write(const QByteArray& line) {
    return running() && process_->write(line) == line.size();
}

void HelperProcess::failPending(const HelperError& error) {
    for (const auto& [id, reply] : std::exchange(pending, {})) {
        reply->fail(std::make_exception_ptr(error));
    }
}

QCoro::Task<> HelperProcess::stop(std::shared_ptr<HelperProcess> helper) {
    helper->failPending(
        HelperError(QStringLiteral("HELPER_CLOSED"), QStringLiteral("The input helper was closed")));
    QProcess* process = helper->process_;
    if (!helper->running()) {
        co_return;
    }
    const bool written = helper->write(kStopLine);
    process->closeWriteChannel();
    bool finished = false;
    if (written) {
        finished = co_await platform::processFinished(process, kStopWait);
    }
    if (!finished && helper->running()) {
        process->kill();
        co_await platform::processFinished(process, kStopWait);
    }
}

}  // namespace corvane
