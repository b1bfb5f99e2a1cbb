#pragma once
// A GstPromise for one webrtcbin action signal, awaited on the Qt side as a future. webrtcbin
// answers on its own thread; the future completes there and QCoro resumes the waiting coroutine on
// the thread that awaits it.
#include <gst/gst.h>

#include <QCoroFuture>
#include <QFuture>
#include <memory>

namespace corvane::rtc {

using StructureRef = std::shared_ptr<GstStructure>;

class GstPromiseReply {
public:
    GstPromiseReply();
    ~GstPromiseReply();
    GstPromiseReply(const GstPromiseReply&) = delete;
    GstPromiseReply& operator=(const GstPromiseReply&) = delete;

    // The promise to pass to the action signal (still owned by this object).
    GstPromise* promise() const { return promise_; }
    // Completes with a copy of the reply (null when the reply is empty), or fails with RtcError
    // carrying webrtcbin's error, or when the promise is interrupted or expires.
    QFuture<StructureRef> reply() const { return reply_; }

private:
    GstPromise* promise_;
    QFuture<StructureRef> reply_;
};

}  // namespace corvane::rtc
