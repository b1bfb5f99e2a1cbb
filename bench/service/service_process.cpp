#include "service_process.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

namespace corvane::service::bench {

long raiseDescriptorLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    return static_cast<long>(limit.rlim_cur);
}

bool spinUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() >= timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

ServiceProcess::ServiceProcess(const QStringList& extraArguments, bool inMemory) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString program = qEnvironmentVariableIsSet("CORVANE_SERVICE_PROGRAM")
                                ? qEnvironmentVariable("CORVANE_SERVICE_PROGRAM")
                                : QStringLiteral(CORVANE_SERVICE_PROGRAM);
    process_.start(program,
                   QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--database"),
                               inMemory ? QStringLiteral(":memory:")
                                        : folder_.filePath(QStringLiteral("service.sqlite"))} +
                       extraArguments);
    const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    QString output;
    spinUntil(
        [&] {
            output += QString::fromUtf8(process_.readAllStandardOutput());
            return listening.match(output).hasMatch() || process_.state() == QProcess::NotRunning;
        },
        10'000);
    port_ = static_cast<quint16>(listening.match(output).captured(1).toUInt());
}

ServiceProcess::~ServiceProcess() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

namespace {

// A memory figure of /proc/<pid>/status ("VmRSS:", "VmHWM:") in MiB.
double statusMiB(qint64 pid, const QByteArray& field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

}  // namespace

double ServiceProcess::residentMiB() const {
    return statusMiB(process_.processId(), "VmRSS:");
}

double ServiceProcess::peakMiB() const {
    return statusMiB(process_.processId(), "VmHWM:");
}

}  // namespace corvane::service::bench

namespace corvane::service::bench {

double ServiceProcess::cpuSeconds() const {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process_.processId()));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // The fields after the command name, which is in parentheses and may hold blanks.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();  // utime + stime
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace corvane::service::bench
