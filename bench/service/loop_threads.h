#pragma once
// Threads that each run a Qt event loop. Simulated desks are spread over them: Qt waits on all of a
// thread's sockets with one poll(), so thousands of sockets on one thread would measure the
// benchmark's own client instead of the service.
#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

namespace corvane::service::bench {

class LoopThreads {
public:
    explicit LoopThreads(int count);
    ~LoopThreads();

    int count() const { return static_cast<int>(threads_.size()); }
    // Runs work(index) on each thread's loop, one thread after another, and waits for each.
    void runOnEach(const std::function<void(int index)>& work);

private:
    std::vector<std::unique_ptr<QThread>> threads_;
    std::vector<std::unique_ptr<QObject>> contexts_;
};

}  // namespace corvane::service::bench
