#include "rtc/thread_relay.h"

#include <QMetaObject>

namespace corvane::rtc {

std::shared_ptr<ThreadRelay> ThreadRelay::create(QObject* owner) {
    // The last holder may be a streaming thread; deleteLater hands the deletion back to this thread.
    return std::shared_ptr<ThreadRelay>(new ThreadRelay(owner),
                                        [](ThreadRelay* relay) { relay->deleteLater(); });
}

void ThreadRelay::post(std::function<void()> work) {
    QMetaObject::invokeMethod(
        this,
        [this, work = std::move(work)] {
            if (owner_) {
                work();
            }
        },
        Qt::QueuedConnection);
}

}  // namespace corvane::rtc
