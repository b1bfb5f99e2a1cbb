#include "rtc/remote_pad.h"

#include "rtc/rtc_error.h"

namespace corvane::rtc {

RemotePadInfo remotePadInfo(GstPad* pad) {
    RemotePadInfo info;
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (caps == nullptr) {
        caps = gst_pad_query_caps(pad, nullptr);
    }
    if (caps != nullptr && !gst_caps_is_empty(caps)) {
        const GstStructure* structure = gst_caps_get_structure(caps, 0);
        info.media = QString::fromUtf8(gst_structure_get_string(structure, "media"));
        guint ssrc = 0;
        if (gst_structure_get_uint(structure, "ssrc", &ssrc)) {
            info.ssrc = ssrc;
        }
    }
    gst_clear_caps(&caps);
    return info;
}

void linkRemotePad(GstPad* pad, GstElement* first) {
    GstPad* sink = gst_element_get_static_pad(first, "sink");
    const GstPadLinkReturn linked = gst_pad_link(pad, sink);
    gst_object_unref(sink);
    if (GST_PAD_LINK_FAILED(linked)) {
        throw RtcError(QStringLiteral("received media could not be linked"));
    }
}

}  // namespace corvane::rtc
