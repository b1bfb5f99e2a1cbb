#include "rtc/video_conversion.h"

#include <algorithm>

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

GstVideoColorimetry coloursReceivedAt(QSize size) {
    GstVideoInfo info;
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_I420, std::max(1, size.width()),
                              std::max(1, size.height()));
    return info.colorimetry;
}

GstVideoInfo screenFrameInI420(QSize screen, QSize sent, int framesPerSecond) {
    GstVideoInfo info;
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_I420, std::max(1, screen.width()),
                              std::max(1, screen.height()));
    info.colorimetry = coloursReceivedAt(sent.isValid() ? sent : screen);
    GST_VIDEO_INFO_FPS_N(&info) = std::max(1, framesPerSecond);
    GST_VIDEO_INFO_FPS_D(&info) = 1;
    return info;
}

}  // namespace corvane::rtc
