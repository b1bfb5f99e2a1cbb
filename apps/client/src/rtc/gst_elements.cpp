#include "rtc/gst_elements.h"

#include "rtc/rtc_error.h"

namespace corvane::rtc {

std::vector<GstElement*> makeElements(std::initializer_list<const char*> factories) {
    std::vector<GstElement*> elements;
    for (const char* factory : factories) {
        GstElement* element = gst_element_factory_make(factory, nullptr);
        if (element == nullptr) {
            for (GstElement* made : elements) {
                gst_object_unref(gst_object_ref_sink(made));
            }
            throw RtcError(QStringLiteral("the GStreamer element %1 is not installed").arg(factory));
        }
        elements.push_back(element);
    }
    return elements;
}

void addLinked(GstBin* bin, const std::vector<GstElement*>& elements) {
    for (GstElement* element : elements) {
        gst_bin_add(bin, element);
    }
    for (std::size_t i = 1; i < elements.size(); ++i) {
        if (!gst_element_link(elements[i - 1], elements[i])) {
            throw RtcError(QStringLiteral("%1 could not be linked to %2")
                               .arg(GST_ELEMENT_NAME(elements[i - 1]), GST_ELEMENT_NAME(elements[i])));
        }
    }
    for (GstElement* element : elements) {
        gst_element_sync_state_with_parent(element);
    }
}

GstElement* capsFilter(const char* caps) {
    GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
    GstCaps* parsed = gst_caps_from_string(caps);
    g_object_set(filter, "caps", parsed, nullptr);
    gst_caps_unref(parsed);
    return filter;
}

}  // namespace corvane::rtc
