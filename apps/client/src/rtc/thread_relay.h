#pragma once
// Carries work from GStreamer's streaming threads to the Qt thread that owns a QObject.
//
// webrtcbin emits its signals and promise replies on its own threads. A relay is created on the
// owner's thread next to the owner; callbacks hold it through a shared pointer, so posting stays
// safe while the owner is being destroyed, and the work runs only if the owner still exists when
// the event loop reaches it.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace corvane::rtc {

class ThreadRelay : public QObject {
    Q_OBJECT
public:
    // Must be called on owner's thread.
    static std::shared_ptr<ThreadRelay> create(QObject* owner);

    // Runs work on the owner's thread, later, unless the owner is gone by then. Any thread.
    void post(std::function<void()> work);

private:
    explicit ThreadRelay(QObject* owner) : owner_(owner) {}
    QPointer<QObject> owner_;
};

}  // namespace corvane::rtc
