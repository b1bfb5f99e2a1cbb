#pragma once
// Runs asynchronous steps strictly one after another on the Qt event loop: a step starts only when
// the previous one has finished (successfully or not). Used wherever a sequence of operations must
// not interleave, such as the requests to the input helper or the handling of server messages.
#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>

#include <QCoroTask>

namespace corvane {

// Thrown into steps that were still waiting when their chain was destroyed.
class ChainClosed : public std::runtime_error {
public:
    ChainClosed() : std::runtime_error("the operation was cancelled") {}
};

class SerialChain {
public:
    SerialChain() : state_(std::make_shared<State>()) {}
    ~SerialChain();
    SerialChain(const SerialChain&) = delete;
    SerialChain& operator=(const SerialChain&) = delete;

    // Runs step() once every earlier step has finished; passes on its result or its failure.
    // Pass a named callable: g++ 12 corrupts a lambda temporary that captures class-type values when
    // it is created inside a co_await expression.
    template <typename Step>
    auto run(Step step) -> decltype(step()) {
        using Task = decltype(step());
        return runStep<Task>(state_, std::make_unique<std::function<Task()>>(std::move(step)));
    }

    // True while a step runs or waits.
    bool busy() const { return state_->busy; }

private:
    struct State {
        bool busy = false;
        bool closed = false;
        std::deque<std::coroutine_handle<>> waiters;
    };

    // Holds a plain pointer: runStep keeps the state alive, and g++ 12 destroys class-type members
    // of an awaiter built inside co_await twice.
    struct Turn {
        State* state;
        bool await_ready() const;
        void await_suspend(std::coroutine_handle<> waiter) const { state->waiters.push_back(waiter); }
        void await_resume() const;
    };

    class Release {
    public:
        explicit Release(State* state) : state(state) {}
        Release(const Release&) = delete;
        Release& operator=(const Release&) = delete;
        ~Release();

    private:
        State* state;
    };

    static void resumeLater(std::coroutine_handle<> waiter);

    // The step travels as a unique_ptr: g++ 12 destroys some by-value coroutine parameters of class
    // type twice, a trivially movable pointer avoids that.
    template <typename Task>
    static Task runStep(std::shared_ptr<State> state, std::unique_ptr<std::function<Task()>> step) {
        co_await Turn{state.get()};
        Release release(state.get());
        co_return co_await (*step)();
    }

    std::shared_ptr<State> state_;
};

}  // namespace corvane
