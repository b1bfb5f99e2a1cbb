#pragma once
// Runs the update's programs: waiting for one's exit code, or starting one that outlives the app.
#include <QCoroTask>
#include <stdexcept>

#include "update/install/update_command.h"

namespace corvane::update {

// A program that could not be started; the message is the system's.
class ProcessStartError : public std::runtime_error {
public:
    explicit ProcessStartError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class SystemUpdateProcesses {
public:
    virtual ~SystemUpdateProcesses() = default;
    // The program's exit code; ProcessStartError when it cannot run or does not end normally.
    virtual QCoro::Task<int> run(UpdateCommand command) = 0;
    // Starts the program apart from the app; ProcessStartError when it cannot.
    virtual void startDetached(const UpdateCommand& command) = 0;
};

class QtUpdateProcesses : public SystemUpdateProcesses {
public:
    QCoro::Task<int> run(UpdateCommand command) override;
    void startDetached(const UpdateCommand& command) override;
};

}  // namespace corvane::update
