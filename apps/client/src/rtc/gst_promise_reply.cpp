#include "rtc/gst_promise_reply.h"

#include <QPromise>
#include <atomic>

#include "rtc/rtc_error.h"

namespace corvane::rtc {

namespace {

struct Pending {
    QPromise<StructureRef> promise;
    std::atomic_bool settled = false;

    void fail(const QString& why) {
        if (!settled.exchange(true)) {
            promise.setException(std::make_exception_ptr(RtcError(why)));
            promise.finish();
        }
    }
    void succeed(StructureRef reply) {
        if (!settled.exchange(true)) {
            promise.addResult(std::move(reply));
            promise.finish();
        }
    }
};

void changed(GstPromise* promise, gpointer data) {
    auto* pending = static_cast<Pending*>(data);
    if (gst_promise_wait(promise) != GST_PROMISE_RESULT_REPLIED) {
        pending->fail(QStringLiteral("the engine gave no answer"));
        return;
    }
    const GstStructure* reply = gst_promise_get_reply(promise);
    GError* error = nullptr;
    if (reply != nullptr && gst_structure_has_field_typed(reply, "error", G_TYPE_ERROR)) {
        gst_structure_get(reply, "error", G_TYPE_ERROR, &error, nullptr);
    }
    if (error != nullptr) {
        const QString message = QString::fromUtf8(error->message);
        g_error_free(error);
        pending->fail(message);
        return;
    }
    pending->succeed(reply != nullptr ? StructureRef(gst_structure_copy(reply), gst_structure_free)
                                      : nullptr);
}

}  // namespace

GstPromiseReply::GstPromiseReply() {
    auto* pending = new Pending;
    pending->promise.start();
    reply_ = pending->promise.future();
    promise_ = gst_promise_new_with_change_func(changed, pending, [](gpointer data) {
        auto* pending = static_cast<Pending*>(data);
        pending->fail(QStringLiteral("the engine dropped the request"));
        delete pending;
    });
}

GstPromiseReply::~GstPromiseReply() {
    gst_promise_unref(promise_);
}

}  // namespace corvane::rtc
