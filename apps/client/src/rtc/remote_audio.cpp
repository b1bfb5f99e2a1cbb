#include "rtc/remote_audio.h"

#include "rtc/gst_elements.h"
#include "rtc/remote_pad.h"

namespace corvane::rtc {

namespace {

// The sound server's sink when one answers, else a sink that drops the sound.
GstElement* makeOutput() {
    if (GstElement* pulse = gst_element_factory_make("pulsesink", nullptr)) {
        gst_object_ref_sink(pulse);
        if (gst_element_set_state(pulse, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
            g_object_set(pulse, "client-name", "Corvane", nullptr);
            return pulse;  // still holds our reference; the bin takes its own
        }
        gst_element_set_state(pulse, GST_STATE_NULL);
        gst_object_unref(pulse);
    }
    GstElement* drop = gst_element_factory_make("fakesink", nullptr);
    gst_object_ref_sink(drop);
    g_object_set(drop, "sync", FALSE, "async", FALSE, nullptr);
    return drop;
}

}  // namespace

RemoteAudio::RemoteAudio(GstElement* pipeline, GstPad* pad) {
    ssrc_ = remotePadInfo(pad).ssrc;
    auto elements =
        makeElements({"queue", "rtpopusdepay", "opusdec", "audioconvert", "audioresample", "volume"});
    GstElement* output = makeOutput();
    elements.push_back(output);
    volume_ = GstRef<GstElement>::share(elements[5]);
    g_object_set(volume_.get(), "mute", TRUE, nullptr);
    GstPad* decoded = gst_element_get_static_pad(elements[2], "src");
    gst_pad_add_probe(
        decoded, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad*, GstPadProbeInfo*, gpointer data) {
            (*static_cast<std::shared_ptr<std::atomic<std::uint64_t>>*>(data))->fetch_add(1);
            return GST_PAD_PROBE_OK;
        },
        new std::shared_ptr<std::atomic<std::uint64_t>>(decoded_),
        [](gpointer data) { delete static_cast<std::shared_ptr<std::atomic<std::uint64_t>>*>(data); });
    gst_object_unref(decoded);
    addLinked(GST_BIN(pipeline), elements);
    gst_object_unref(output);
    linkRemotePad(pad, elements.front());
}

RemoteAudio::~RemoteAudio() = default;

void RemoteAudio::setPlaying(bool playing) {
    g_object_set(volume_.get(), "mute", playing ? FALSE : TRUE, nullptr);
}

bool RemoteAudio::playing() const {
    gboolean mute = TRUE;
    g_object_get(volume_.get(), "mute", &mute, nullptr);
    return !mute;
}

StreamFigures RemoteAudio::figures() const {
    StreamFigures figures;
    figures.ssrc = ssrc_;
    figures.kind = MediaKind::Audio;
    return figures;
}

}  // namespace corvane::rtc
