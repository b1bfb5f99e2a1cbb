#include "rtc/sound_capture.h"

#include <gst/app/gstappsink.h>

#include <QUuid>

#include "rtc/gst_elements.h"
#include "rtc/gst_runtime.h"
#include "rtc/pipeline_stopper.h"
#include "rtc/rtc_error.h"
#include "rtc/sample_clock.h"

namespace corvane::rtc {

namespace {

// PulseAudio (and PipeWire's Pulse server) resolve this name to the default sink's monitor.
constexpr const char* kDefaultMonitor = "@DEFAULT_MONITOR@";

GstElement* makeSource(SoundCapture::Source source) {
    if (source == SoundCapture::Source::TestTone) {
        GstElement* tone = gst_element_factory_make("audiotestsrc", nullptr);
        if (tone != nullptr) {
            g_object_set(tone, "is-live", TRUE, "samplesperbuffer", 480, "volume", 0.2, nullptr);
        }
        return tone;
    }
    GstElement* pulse = gst_element_factory_make("pulsesrc", nullptr);
    if (pulse != nullptr) {
        g_object_set(pulse, "device", kDefaultMonitor, "client-name", "Corvane", nullptr);
    }
    return pulse;
}

// Whether a sound server answers, asked through the playback element: the capture element keeps a
// thread of its own for good each time it fails to reach a server, the playback element does not.
bool soundServerAnswers() {
    GstElement* sink = gst_element_factory_make("pulsesink", nullptr);
    if (sink == nullptr) {
        return false;
    }
    gst_object_ref_sink(sink);
    const bool ready = gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(sink);
    return ready;
}

constexpr const char* kNoSoundServer = "no sound server is running for this desktop";

}  // namespace

SoundCapture::SoundCapture(Source source, QObject* parent)
    : QObject(parent), source_(source), trackId_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    ensureGstreamer();
}

SoundCapture::~SoundCapture() {
    busWatch_.reset();
    stopPipelineInBackground(std::move(pipeline_));
}

std::optional<QString> SoundCapture::computerSoundUnavailable() {
    ensureGstreamer();
    GstElement* probe = makeSource(Source::ComputerSound);
    if (probe == nullptr) {
        return QStringLiteral("the PulseAudio capture element is not installed");
    }
    gst_object_ref_sink(probe);
    if (!soundServerAnswers()) {
        gst_object_unref(probe);
        return QString::fromLatin1(kNoSoundServer);
    }
    // Reaching READY connects to the sound server and opens the monitor.
    const bool ready = gst_element_set_state(probe, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    gst_element_set_state(probe, GST_STATE_NULL);
    gst_object_unref(probe);
    if (!ready) {
        return QString::fromLatin1(kNoSoundServer);
    }
    return std::nullopt;
}

void SoundCapture::start() {
    if (pipeline_) {
        return;
    }
    if (source_ == Source::ComputerSound && !soundServerAnswers()) {
        throw RtcError(QString::fromLatin1(kNoSoundServer));
    }
    GstRef<GstElement> pipeline = GstRef<GstElement>::adopt(gst_pipeline_new("sound-capture"));
    // The sound server's source offers its own clock; the samples are carried to the session's
    // pipeline as system-clock times, so this pipeline must run on the system clock too.
    GstClock* system = gst_system_clock_obtain();
    gst_pipeline_use_clock(GST_PIPELINE(pipeline.get()), system);
    gst_object_unref(system);
    auto elements = makeElements({"audioconvert", "audioresample", "appsink"});
    GstElement* source = makeSource(source_);
    if (source == nullptr) {
        for (GstElement* made : elements) {
            gst_object_unref(gst_object_ref_sink(made));
        }
        throw RtcError(QStringLiteral("the sound source element is not installed"));
    }
    GstElement* sink = elements[2];
    elements.insert(elements.begin(), source);
    elements.insert(elements.end() - 1,
                    capsFilter("audio/x-raw,format=S16LE,layout=interleaved,rate=48000,channels=2"));
    g_object_set(sink, "sync", FALSE, "max-buffers", 20u, "drop", TRUE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = [](GstAppSink* appsink, gpointer data) -> GstFlowReturn {
        if (GstSample* sample = gst_app_sink_pull_sample(appsink)) {
            publishWithClockTime(**static_cast<std::shared_ptr<SampleTap>*>(data), sample,
                                 gst_element_get_base_time(GST_ELEMENT(appsink)));
            gst_sample_unref(sample);
        }
        return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new std::shared_ptr<SampleTap>(samples_),
                               [](gpointer data) { delete static_cast<std::shared_ptr<SampleTap>*>(data); });
    addLinked(GST_BIN(pipeline.get()), elements);
    busWatch_ = std::make_unique<PipelineBusWatch>(pipeline.get(), this,
                                                   [this](const QString& why) { emit ended(why); });
    if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        busWatch_.reset();
        stopPipelineInBackground(std::move(pipeline));
        throw RtcError(QStringLiteral("the sound capture could not start"));
    }
    pipeline_ = std::move(pipeline);
}

}  // namespace corvane::rtc
