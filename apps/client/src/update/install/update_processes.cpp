#include "update/install/update_processes.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <memory>

#include "platform/process_waits.h"

namespace corvane::update {

namespace {

// As long as QProcess itself would wait for a start.
constexpr std::chrono::seconds kStartLimit{30};

void prepare(QProcess& process, const UpdateCommand& command) {
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = command.environment.constBegin(); it != command.environment.constEnd(); ++it) {
        environment.insert(it.key(), it.value());
    }
    process.setProcessEnvironment(environment);
    if (command.input >= 0) {
        // The same file as the open descriptor, whatever its path names by now.
        process.setStandardInputFile(QStringLiteral("/proc/self/fd/%1").arg(command.input));
    }
    process.setProcessChannelMode(QProcess::ForwardedChannels);
}

}  // namespace

QCoro::Task<int> QtUpdateProcesses::run(UpdateCommand command) {
    auto process = std::make_unique<QProcess>();
    prepare(*process, command);
    process->start();
    if (!co_await platform::processStarted(process.get(), kStartLimit)) {
        throw ProcessStartError(process->errorString());
    }
    co_await platform::processFinished(process.get());
    if (process->exitStatus() != QProcess::NormalExit) {
        throw ProcessStartError(QStringLiteral("it ended abnormally"));
    }
    co_return process->exitCode();
}

void QtUpdateProcesses::startDetached(const UpdateCommand& command) {
    QProcess process;
    prepare(process, command);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (!process.startDetached()) {
        throw ProcessStartError(process.errorString());
    }
}

}  // namespace corvane::update
