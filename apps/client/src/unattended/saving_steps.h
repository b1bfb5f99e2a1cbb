#pragma once
// The steps that store one change of the unattended settings, run so that a failed one does not
// keep the others from being stored.
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>
#include <vector>

namespace corvane {

using SavingSteps = std::vector<std::function<QCoro::Task<>()>>;

struct SavingOutcome {
    std::exception_ptr failure;  // the first, or none
};

// Runs every step, also after one failed, and stops early when owner goes away meanwhile.
QCoro::Task<SavingOutcome> runSavingSteps(SavingSteps steps, QPointer<QObject> owner);

}  // namespace corvane
