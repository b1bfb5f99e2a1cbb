#pragma once
// A corvane-service child process on an ephemeral loopback port, and the descriptor limit both
// processes need for thousands of sockets.
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace corvane::service::bench {

// Raises this process's open-file limit as far as allowed (children inherit it); answers the limit.
long raiseDescriptorLimit();

class ServiceProcess {
public:
    // Starts the service with a database file in a fresh folder (or in memory), plus the extra arguments.
    // The environment variable CORVANE_SERVICE_PROGRAM names another build of it to measure.
    explicit ServiceProcess(const QStringList& extraArguments = {}, bool inMemory = false);
    ~ServiceProcess();

    bool running() const { return port_ != 0; }
    quint16 port() const { return port_; }
    // Resident memory of the service process in MiB, now and at its peak so far.
    double residentMiB() const;
    double peakMiB() const;
    // Processor time the service process has used so far, in seconds.
    double cpuSeconds() const;

private:
    QTemporaryDir folder_;
    QProcess process_;
    quint16 port_ = 0;
};

// Runs the event loop until done() or timeoutMs; answers done().
bool spinUntil(const std::function<bool()>& done, int timeoutMs);

}  // namespace corvane::service::bench
