#include "unattended/saving_steps.h"

namespace corvane {

QCoro::Task<SavingOutcome> runSavingSteps(SavingSteps steps, QPointer<QObject> owner) {
    SavingOutcome outcome;
    for (auto& step : steps) {
        try {
            co_await step();
        } catch (...) {
            if (!outcome.failure) {
                outcome.failure = std::current_exception();
            }
        }
        if (!owner) {
            break;
        }
    }
    co_return outcome;
}

}  // namespace corvane
