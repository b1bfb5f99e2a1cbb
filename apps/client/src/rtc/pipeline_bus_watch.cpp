#include "rtc/pipeline_bus_watch.h"

#include <QPointer>

namespace corvane::rtc {

namespace {

struct WatchData {
    QPointer<QObject> owner;
    std::function<void(const QString&)> onEnd;
};

gboolean onMessage(GstBus*, GstMessage* message, gpointer data) {
    auto* watch = static_cast<WatchData*>(data);
    if (!watch->owner) {
        return G_SOURCE_REMOVE;
    }
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        const QString why =
            error != nullptr ? QString::fromUtf8(error->message) : QStringLiteral("stream error");
        g_clear_error(&error);
        watch->onEnd(why);
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
        watch->onEnd(QStringLiteral("the source ended"));
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace

PipelineBusWatch::PipelineBusWatch(GstElement* pipeline, QObject* owner,
                                   std::function<void(const QString&)> onEnd)
    : bus_(gst_element_get_bus(pipeline)) {
    gst_bus_add_watch_full(bus_, G_PRIORITY_DEFAULT, onMessage, new WatchData{owner, std::move(onEnd)},
                           [](gpointer data) { delete static_cast<WatchData*>(data); });
}

PipelineBusWatch::~PipelineBusWatch() {
    gst_bus_remove_watch(bus_);
    gst_object_unref(bus_);
}

}  // namespace corvane::rtc
