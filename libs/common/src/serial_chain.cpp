#include "corvane/async/serial_chain.h"

#include <QTimer>

namespace corvane {

SerialChain::~SerialChain() {
    state_->closed = true;
    while (!state_->waiters.empty()) {
        resumeLater(state_->waiters.front());
        state_->waiters.pop_front();
    }
}

bool SerialChain::Turn::await_ready() const {
    if (state->closed) {
        return true;  // await_resume reports it
    }
    if (!state->busy) {
        state->busy = true;
        return true;
    }
    return false;
}

void SerialChain::Turn::await_resume() const {
    if (state->closed) {
        throw ChainClosed();
    }
}

SerialChain::Release::~Release() {
    if (!state->waiters.empty() && !state->closed) {
        // The next step keeps the chain busy; it starts from the event loop, not inside this
        // step's unwinding, so long chains never nest stack frames.
        resumeLater(state->waiters.front());
        state->waiters.pop_front();
        return;
    }
    state->busy = false;
}

void SerialChain::resumeLater(std::coroutine_handle<> waiter) {
    QTimer::singleShot(0, [waiter] { waiter.resume(); });
}

}  // namespace corvane
