#include "input/input_gate.h"

namespace corvane {

bool InputGate::accept(std::int64_t epoch, std::int64_t seq) {
    if (!open_ || epoch != epoch_ || seq <= lastSeq_) {
        return false;
    }
    lastSeq_ = seq;
    return true;
}

void InputGate::grant(std::int64_t epoch, bool open) {
    if (epoch < epoch_) {
        return;
    }
    if (epoch > epoch_) {
        lastSeq_ = -1;
    }
    epoch_ = epoch;
    if (!open) {
        ++generation_;
    }
    open_ = open;
}

}  // namespace corvane
