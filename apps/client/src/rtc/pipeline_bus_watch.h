#pragma once
// Delivers a pipeline's error and end-of-stream messages to a QObject. The application's event loop
// is GLib's default context, so the bus watch runs on the Qt thread itself.
#include <gst/gst.h>

#include <QObject>
#include <QString>
#include <functional>

namespace corvane::rtc {

class PipelineBusWatch {
public:
    // onEnd gets a readable reason; it is called on owner's thread while owner exists.
    PipelineBusWatch(GstElement* pipeline, QObject* owner, std::function<void(const QString&)> onEnd);
    ~PipelineBusWatch();
    PipelineBusWatch(const PipelineBusWatch&) = delete;
    PipelineBusWatch& operator=(const PipelineBusWatch&) = delete;

private:
    GstBus* bus_;
};

}  // namespace corvane::rtc
