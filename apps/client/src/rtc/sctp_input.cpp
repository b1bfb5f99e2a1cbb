#include "rtc/sctp_input.h"

namespace corvane::rtc {

namespace {

GstPadProbeReturn dropEverything(GstPad* /*pad*/, GstPadProbeInfo* /*info*/, gpointer /*data*/) {
    return GST_PAD_PROBE_DROP;
}

bool isSctpDecoder(GstElement* element) {
    GstElementFactory* factory = gst_element_get_factory(element);
    return factory != nullptr &&
           g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "sctpdec") == 0;
}

void closeDecoderInput(const GValue* item, gpointer /*data*/) {
    auto* element = GST_ELEMENT(g_value_get_object(item));
    if (!isSctpDecoder(element)) {
        return;
    }
    GstPad* sink = gst_element_get_static_pad(element, "sink");
    if (sink == nullptr) {
        return;
    }
    gst_pad_add_probe(sink,
                      GstPadProbeType(GST_PAD_PROBE_TYPE_DATA_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      dropEverything, nullptr, nullptr);
    // A packet already past the probe holds the pad's stream lock until the decoder is done with it.
    GST_PAD_STREAM_LOCK(sink);
    GST_PAD_STREAM_UNLOCK(sink);
    gst_object_unref(sink);
}

}  // namespace

void closeSctpInput(GstElement* pipeline) {
    GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(pipeline));
    // A decoder seen twice after a resync gets a second probe that drops the same.
    while (gst_iterator_foreach(elements, closeDecoderInput, nullptr) == GST_ITERATOR_RESYNC) {
        gst_iterator_resync(elements);
    }
    gst_iterator_free(elements);
}

}  // namespace corvane::rtc
