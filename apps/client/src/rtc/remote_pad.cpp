#include "rtc/remote_pad.h"

#include "rtc/gst_elements.h"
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
        info.encodingName = QString::fromUtf8(gst_structure_get_string(structure, "encoding-name"));
        guint ssrc = 0;
        if (gst_structure_get_uint(structure, "ssrc", &ssrc)) {
            info.ssrc = ssrc;
        }
    }
    gst_clear_caps(&caps);
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(pad), "transceiver") != nullptr) {
        GObject* transceiver = nullptr;
        g_object_get(pad, "transceiver", &transceiver, nullptr);
        if (transceiver != nullptr) {
            guint mline = G_MAXUINT;
            g_object_get(transceiver, "mlineindex", &mline, nullptr);
            if (mline != G_MAXUINT) {
                info.section = static_cast<int>(mline);
            }
            g_object_unref(transceiver);
        }
    }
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

void discardRemotePad(GstElement* pipeline, GstPad* pad) {
    auto sink = makeElements({"fakesink"});
    g_object_set(sink.front(), "async", FALSE, "sync", FALSE, nullptr);
    gst_bin_add(GST_BIN(pipeline), sink.front());
    gst_element_sync_state_with_parent(sink.front());
    linkRemotePad(pad, sink.front());
}

}  // namespace corvane::rtc
