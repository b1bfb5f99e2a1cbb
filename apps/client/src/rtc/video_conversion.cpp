#include "rtc/video_conversion.h"

#include "rtc/gst_elements.h"
#include "rtc/gst_runtime.h"

namespace corvane::rtc {

std::vector<GstElement*> makeVideoConversion() {
    auto elements = makeElements({"videoscale", "capsfilter", "videoconvert"});
    g_object_set(elements[2], "n-threads", codecThreads(), "dither", 0 /* none */, nullptr);
    return elements;
}

void setConvertedSize(GstElement* sizeFilter, QSize size) {
    GstCaps* caps =
        size.isValid()
            ? gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, size.width(), "height", G_TYPE_INT,
                                  size.height(), "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr)
            : gst_caps_new_empty_simple("video/x-raw");
    g_object_set(sizeFilter, "caps", caps, nullptr);
    gst_caps_unref(caps);
}

}  // namespace corvane::rtc
