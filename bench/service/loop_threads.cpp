#include "loop_threads.h"

namespace corvane::service::bench {

LoopThreads::LoopThreads(int count) {
    for (int i = 0; i < count; ++i) {
        threads_.push_back(std::make_unique<QThread>());
        contexts_.push_back(std::make_unique<QObject>());
        contexts_.back()->moveToThread(threads_.back().get());
        threads_.back()->start();
    }
}

LoopThreads::~LoopThreads() {
    for (std::size_t i = 0; i < threads_.size(); ++i) {
        QObject* context = contexts_[i].release();
        QMetaObject::invokeMethod(
            context, [context] { delete context; }, Qt::BlockingQueuedConnection);
        threads_[i]->quit();
        threads_[i]->wait();
    }
}

void LoopThreads::runOnEach(const std::function<void(int index)>& work) {
    for (std::size_t i = 0; i < threads_.size(); ++i) {
        QMetaObject::invokeMethod(
            contexts_[i].get(), [&work, i] { work(static_cast<int>(i)); }, Qt::BlockingQueuedConnection);
    }
}

}  // namespace corvane::service::bench
