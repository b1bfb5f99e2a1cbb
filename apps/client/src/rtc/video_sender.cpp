#include "rtc/video_sender.h"

#include <atomic>

#include <gst/app/gstappsrc.h>
#include <gst/video/video.h>

#include <QDateTime>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "rtc/capture_demand.h"
#include "rtc/changed_area.h"
#include "rtc/encoder_load.h"
#include "rtc/frame_counter.h"
#include "rtc/gst_elements.h"
#include "rtc/gst_ref.h"
#include "rtc/gst_runtime.h"
#include "rtc/kept_frames.h"
#include "rtc/key_frame_requests.h"
#include "rtc/rtc_error.h"
#include "rtc/sample_clock.h"
#include "rtc/screen_capture.h"
#include "rtc/video_codec_elements.h"
#include "rtc/video_conversion.h"
#include "rtc/warm_video_encoder.h"
#include "rtc/webrtc_pads.h"

namespace corvane::rtc {

namespace {

std::int64_t nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

std::int64_t monotonicMs() {
    return g_get_monotonic_time() / 1000;
}

// This computer's own request for a key frame, set on the thread that asks while it asks: one from
// the encoder's next input, which a still screen gives only when asked, or one from the frame
// entering it now, which needs no other.
enum class OwnRequest { None, NextFrame, ThisFrame };
thread_local OwnRequest askingOurselves = OwnRequest::None;

void askForKeyFrame(GstElement* encoder, OwnRequest request = OwnRequest::NextFrame) {
    GstPad* pad = gst_element_get_static_pad(encoder, "src");
    askingOurselves = request;
    gst_pad_send_event(pad, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
    askingOurselves = OwnRequest::None;
    gst_object_unref(pad);
}

}  // namespace

struct SendGate {
    std::atomic<bool> bound{false};
    std::atomic<bool> hasSource{false};
};

// The encoder's frames, counted and timed on its streaming thread.
struct EncodedFrames {
    std::mutex mutex;
    FrameCounter given;  // frames that entered the encoder
    FrameCounter counter;
    EncoderLoad load;
    // A key frame was asked for and has not left the encoder yet.
    std::atomic<bool> keyFrameAwaited{false};
    KeyFrameRequests requests;
    std::uint64_t keyFrames = 0;
};

namespace {

// The capture being sent asks its reader for the branch's frame rate and, when the encoder is asked
// for a key frame, for a fresh frame to make it from: an unchanged screen sends none by itself.
struct DemandSlot {
    std::mutex mutex;
    std::shared_ptr<CaptureDemand> demand;
    int framesPerSecond = 0;

    void set(std::shared_ptr<CaptureDemand> next) {
        std::lock_guard lock(mutex);
        if (demand) {
            demand->limitFramesPerSecond(0);
        }
        demand = std::move(next);
        if (demand) {
            demand->limitFramesPerSecond(framesPerSecond);
        }
    }
    void limit(int fps) {
        std::lock_guard lock(mutex);
        framesPerSecond = fps;
        if (demand) {
            demand->limitFramesPerSecond(fps);
        }
    }
    void requestFrame() {
        std::lock_guard lock(mutex);
        if (demand) {
            demand->requestFrame();
        }
    }
    void requestFrameAt(CaptureDemand::Clock::time_point at) {
        std::lock_guard lock(mutex);
        if (demand) {
            demand->requestFrameAt(at);
        }
    }
    void cancelFrameRequestAt() {
        std::lock_guard lock(mutex);
        if (demand) {
            demand->cancelFrameRequestAt();
        }
    }
};

using DemandRef = std::shared_ptr<DemandSlot>;
using EncodedRef = std::shared_ptr<EncodedFrames>;

// What a probe on the encoder holds.
struct EncoderWatch {
    EncodedRef encoded;
    DemandRef demand;
};

void addEncoderProbe(GstElement* encoder, const char* pad, const EncoderWatch& watch,
                     GstPadProbeCallback probe) {
    GstPad* found = gst_element_get_static_pad(encoder, pad);
    gst_pad_add_probe(found, GST_PAD_PROBE_TYPE_BUFFER, probe, new EncoderWatch(watch),
                      [](gpointer data) { delete static_cast<EncoderWatch*>(data); });
    gst_object_unref(found);
}

// Both probes run on the encoder's streaming thread: a frame goes in at its sink pad and, with no
// frames held back, comes out at its source pad within the same call.
void watchEncoder(GstElement* encoder, const EncoderWatch& watch) {
    addEncoderProbe(encoder, "sink", watch, [](GstPad* pad, GstPadProbeInfo* info, gpointer data) {
        auto& frames = *static_cast<EncoderWatch*>(data)->encoded;
        const GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        bool keyFrameOwed = false;
        {
            std::lock_guard lock(frames.mutex);
            frames.load.entered(GST_BUFFER_PTS(buffer), g_get_monotonic_time());
            frames.given.frame(nowMs());
            keyFrameOwed = frames.requests.owedNow(monotonicMs());
        }
        // Asked before this frame reaches the encoder, so this frame is the key frame.
        if (GstElement* self = keyFrameOwed ? gst_pad_get_parent_element(pad) : nullptr) {
            askForKeyFrame(self, OwnRequest::ThisFrame);
            gst_object_unref(self);
        }
        return GST_PAD_PROBE_OK;
    });
    addEncoderProbe(encoder, "src", watch, [](GstPad*, GstPadProbeInfo* info, gpointer data) {
        const auto& watch = *static_cast<EncoderWatch*>(data);
        auto& frames = *watch.encoded;
        const GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        std::lock_guard lock(frames.mutex);
        frames.load.left(GST_BUFFER_PTS(buffer), g_get_monotonic_time());
        frames.counter.frame(nowMs());
        if (!GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT)) {
            frames.requests.keyFrameMade(monotonicMs());
            // Nothing is owed any more: the frame asked of the capture for it would be one too
            // many. Under the frames' lock, so a request owed after this key frame keeps its own.
            watch.demand->cancelFrameRequestAt();
            ++frames.keyFrames;
            frames.keyFrameAwaited = false;
        }
        return GST_PAD_PROBE_OK;
    });
}

// A key frame request (a receiver lost a frame or just joined) travels upstream from the payloader
// and ends at the encoder, which makes the key frame from its next input. A receiver's is answered
// at most once per gap (key_frame_requests.h); one owed is made by the encoder's sink probe above
// from the first frame after the gap, which the capture is asked for then in case the screen stands
// still. A key frame made by then calls that frame off (the source probe above).
void watchKeyFrameRequests(GstElement* encoder, const EncoderWatch& watch) {
    GstPad* pad = gst_element_get_static_pad(encoder, "src");
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM,
        [](GstPad*, GstPadProbeInfo* info, gpointer data) {
            if (gst_video_event_is_force_key_unit(GST_PAD_PROBE_INFO_EVENT(info))) {
                const auto& watch = *static_cast<EncoderWatch*>(data);
                if (askingOurselves == OwnRequest::None) {
                    std::lock_guard lock(watch.encoded->mutex);
                    const std::int64_t now = monotonicMs();
                    if (!watch.encoded->requests.receiverAsked(now)) {
                        // Owed to the first frame after the gap, which a still screen is asked for.
                        const std::int64_t owedFrom = watch.encoded->requests.owedFrom().value_or(now);
                        watch.demand->requestFrameAt(CaptureDemand::Clock::now() +
                                                     std::chrono::milliseconds(owedFrom - now));
                        return GST_PAD_PROBE_DROP;
                    }
                }
                watch.encoded->keyFrameAwaited = true;
                if (askingOurselves != OwnRequest::ThisFrame) {
                    watch.demand->requestFrame();
                }
            }
            return GST_PAD_PROBE_OK;
        },
        new EncoderWatch(watch), [](gpointer data) { delete static_cast<EncoderWatch*>(data); });
    gst_object_unref(pad);
}

}  // namespace

// The receiver's congestion feedback, from the engine's RTCP thread to the quality loop.
struct LinkFeedback {
    std::mutex mutex;
    LinkDelivery delivery;
    bool heard = false;
    // The feedback showed the link taking less than it is sent, since the last reading.
    std::atomic<bool> overused = false;
};

namespace {

// The packets of one feedback message as the engine hands them on ("RTPTWCCPackets", upstream
// from its RTP session to the senders).
std::vector<PacketFate> packetFates(const GstStructure* feedback) {
    std::vector<PacketFate> fates;
    const GValue* packets = gst_structure_get_value(feedback, "packets");
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (packets == nullptr || !G_VALUE_HOLDS(packets, g_value_array_get_type())) {
        return fates;
    }
    const auto* array = static_cast<const GValueArray*>(g_value_get_boxed(packets));
    const guint count = array != nullptr ? array->n_values : 0;
    G_GNUC_END_IGNORE_DEPRECATIONS
    fates.reserve(count);
    for (guint i = 0; i < count; ++i) {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        const GValue* value = &array->values[i];
        G_GNUC_END_IGNORE_DEPRECATIONS
        if (!GST_VALUE_HOLDS_STRUCTURE(value)) {
            continue;
        }
        const GstStructure* packet = gst_value_get_structure(value);
        guint64 sent = GST_CLOCK_TIME_NONE;
        guint64 arrived = GST_CLOCK_TIME_NONE;
        guint size = 0;
        gboolean lost = FALSE;
        if (!gst_structure_get_uint64(packet, "local-ts", &sent) || !GST_CLOCK_TIME_IS_VALID(sent) ||
            !gst_structure_get_uint(packet, "size", &size)) {
            continue;
        }
        gst_structure_get_uint64(packet, "remote-ts", &arrived);
        gst_structure_get_boolean(packet, "lost", &lost);
        PacketFate fate{static_cast<std::int64_t>(sent), std::nullopt, static_cast<int>(size)};
        if (!lost && GST_CLOCK_TIME_IS_VALID(arrived)) {
            fate.arrivedNs = static_cast<std::int64_t>(arrived);
        }
        fates.push_back(fate);
    }
    return fates;
}

void watchLinkFeedback(GstPad* rtpOut, const std::shared_ptr<LinkFeedback>& link) {
    gst_pad_add_probe(
        rtpOut, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM,
        [](GstPad*, GstPadProbeInfo* info, gpointer data) {
            GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
            const GstStructure* feedback = gst_event_get_structure(event);
            if (GST_EVENT_TYPE(event) == GST_EVENT_CUSTOM_UPSTREAM && feedback != nullptr &&
                gst_structure_has_name(feedback, "RTPTWCCPackets")) {
                const std::vector<PacketFate> fates = packetFates(feedback);
                auto& link = **static_cast<std::shared_ptr<LinkFeedback>*>(data);
                std::lock_guard lock(link.mutex);
                if (link.delivery.add(fates)) {
                    link.overused = true;
                }
                link.heard = true;
            }
            return GST_PAD_PROBE_OK;
        },
        new std::shared_ptr<LinkFeedback>(link),
        [](gpointer data) { delete static_cast<std::shared_ptr<LinkFeedback>*>(data); });
}

}  // namespace

// Shared between the Qt thread and the capture's streaming thread.
struct VideoSender::Branch {
    GstRef<GstElement> pipeline;
    GstRef<GstElement> appsrc;
    GstRef<GstElement> size;
    GstRef<GstElement> queue;
    GstRef<GstElement> rtpCaps;

    std::mutex mutex;  // guards everything below
    VideoCodec codec = kFirstSentVideoCodec;
    GstRef<GstElement> encoder;
    GstRef<GstElement> payloader;
    SenderParameters parameters;
    QSize sourceSize;
    double sourceFps = 0;  // 0: the source does not say
    GstCaps* sourceCaps = nullptr;
    std::optional<EncoderSettings> applied;  // what the elements were last given
    // The target the encoder was last given. Setting it waits for an encoder that is still setting
    // itself up, as one taken over from a WarmVideoEncoder may be, so it is set only when it changes.
    int encoderBitrate = 0;
    // Separate from the branch: a probe on the encoder holds it, and holding the branch (with its
    // references to the elements) from there would keep the elements alive for ever.
    std::shared_ptr<EncodedFrames> encoded = std::make_shared<EncodedFrames>();
    // Separate for the same reason: a probe on the encoder holds it.
    DemandRef demand = std::make_shared<DemandSlot>();
    // Open while the branch reaches webrtcbin and has a source. Closed, the encoded frames are
    // dropped: before the link (an unlinked pad would stop the pipeline with an error), and when the
    // source went, so that no frame encoded before that still leaves afterwards. Separate for the
    // same reason as above: the probe holds it.
    std::shared_ptr<SendGate> gate = std::make_shared<SendGate>();
    std::shared_ptr<LinkFeedback> link = std::make_shared<LinkFeedback>();

    // The capture's streaming thread's (converting guards them): the frames in the encoders' format.
    std::mutex converting;
    GstVideoInfo sourceInfo{};
    KeptFrames i420{GST_VIDEO_FORMAT_I420};
    FrameMark lastFrame;  // the last frame converted
    GstCaps* pushedCaps = nullptr;

    ~Branch() {
        gst_clear_caps(&sourceCaps);
        gst_clear_caps(&pushedCaps);
    }

    // Call with mutex held. Touches only what changed: new caps on the size filter renegotiate the
    // branch and restart the encoder with a key frame, which a bitrate that follows the link
    // several times a second must not cost.
    void applyLocked() {
        const EncoderSettings settings = encoderSettings(parameters, sourceSize);
        if (applied && settings == *applied) {
            return;
        }
        if (settings.targetBitrateBps != encoderBitrate) {
            setEncoderBitrate(encoder.get(), codec, settings.targetBitrateBps);
            encoderBitrate = settings.targetBitrateBps;
        }
        // The reader takes no more frames than this, so none is read only to be dropped here.
        demand->limit(settings.maxFramerate);
        if (!applied || settings.size != applied->size) {
            setConvertedSize(size.get(), settings.size);
        }
        applied = settings;
    }

    // Puts a new encoder and payloader for `next` between the queue and the RTP caps, in place of
    // the ones there, keeping the bitrate; the RTP caps become `sent`. Call with mutex held, while
    // no frame leaves the queue.
    void replaceEncodingLocked(VideoCodec next, GstCaps* sent) {
        gst_element_unlink_many(queue.get(), encoder.get(), payloader.get(), rtpCaps.get(), nullptr);
        g_object_set(rtpCaps.get(), "caps", sent, nullptr);
        for (GstElement* old : {encoder.get(), payloader.get()}) {
            gst_element_set_state(old, GST_STATE_NULL);
            gst_bin_remove(GST_BIN(pipeline.get()), old);
        }
        const VideoEncoding encoding = makeVideoEncoding(next);
        encoder = GstRef<GstElement>::share(encoding.encoder);
        payloader = GstRef<GstElement>::share(encoding.payloader);
        codec = next;
        watch();
        if (applied) {
            setEncoderBitrate(encoder.get(), codec, applied->targetBitrateBps);
            encoderBitrate = applied->targetBitrateBps;
        }
        gst_bin_add_many(GST_BIN(pipeline.get()), encoding.encoder, encoding.payloader, nullptr);
        // Downstream first and running before the queue is linked, so the stream's caps find the
        // new elements ready to take them.
        if (!gst_element_link_many(encoding.encoder, encoding.payloader, rtpCaps.get(), nullptr)) {
            throw RtcError(QStringLiteral("the %1 encoder could not be linked").arg(encodingName(next)));
        }
        gst_element_sync_state_with_parent(encoding.payloader);
        gst_element_sync_state_with_parent(encoding.encoder);
        if (!gst_element_link(queue.get(), encoding.encoder)) {
            throw RtcError(QStringLiteral("the %1 encoder could not be linked").arg(encodingName(next)));
        }
        // The stream's caps and segment, given to the new encoder here: the queue's thread may be
        // between sending an event to the old encoder and marking it sent, and would then not send
        // it again.
        GstPad* from = gst_element_get_static_pad(queue.get(), "src");
        GstPad* to = gst_element_get_static_pad(encoding.encoder, "sink");
        gst_pad_sticky_events_foreach(
            from,
            [](GstPad*, GstEvent** event, gpointer sink) -> gboolean {
                gst_pad_send_event(static_cast<GstPad*>(sink), gst_event_ref(*event));
                return TRUE;
            },
            to);
        gst_object_unref(to);
        gst_object_unref(from);
    }

    // The encoder's frames are counted and timed for the statistics webrtcbin cannot give, and its
    // key frame requests reach the capture.
    void watch() {
        const EncoderWatch watch{encoded, demand};
        watchEncoder(encoder.get(), watch);
        watchKeyFrameRequests(encoder.get(), watch);
    }

    // On the capture's streaming thread.
    void push(GstSample* sample) {
        // The capture's first picture may have been taken just before the connection's pipeline
        // started; dropped, the encoder would set itself up only on the next one.
        GstBuffer* buffer = bufferForPipeline(sample, pipeline.get(), EarlySample::AtStart);
        if (buffer == nullptr) {
            return;
        }
        GstCaps* caps = gst_sample_get_caps(sample);
        QSize sentSize;
        std::lock_guard converted(converting);
        {
            std::lock_guard lock(mutex);
            if (caps != nullptr && (sourceCaps == nullptr || !gst_caps_is_equal(caps, sourceCaps))) {
                gst_caps_replace(&sourceCaps, caps);
                if (gst_video_info_from_caps(&sourceInfo, caps)) {
                    sourceSize = QSize(GST_VIDEO_INFO_WIDTH(&sourceInfo), GST_VIDEO_INFO_HEIGHT(&sourceInfo));
                    sourceFps = GST_VIDEO_INFO_FPS_D(&sourceInfo) > 0
                                    ? static_cast<double>(GST_VIDEO_INFO_FPS_N(&sourceInfo)) /
                                          GST_VIDEO_INFO_FPS_D(&sourceInfo)
                                    : 0;
                }
                applyLocked();
            }
            sentSize = applied && applied->size.isValid() ? applied->size : sourceSize;
        }
        if (sourceInfo.finfo == nullptr || GST_VIDEO_INFO_FORMAT(&sourceInfo) != GST_VIDEO_FORMAT_BGRx) {
            // Another source's format: the branch's converter takes it as it is.
            pushAs(caps, buffer);
            return;
        }
        // The conversion the encoders need, done here where what changed is known.
        i420.setColours(coloursReceivedAt(sentSize));
        GstBuffer* frame = i420.convert(buffer, sourceInfo, changedSince(sample, lastFrame));
        gst_buffer_unref(buffer);
        if (frame == nullptr) {
            return;
        }
        GstVideoInfo sent = i420.info();
        GST_VIDEO_INFO_FPS_N(&sent) = GST_VIDEO_INFO_FPS_N(&sourceInfo);
        GST_VIDEO_INFO_FPS_D(&sent) = GST_VIDEO_INFO_FPS_D(&sourceInfo);
        GstCaps* sentCaps = gst_video_info_to_caps(&sent);
        pushAs(sentCaps, frame);
        gst_caps_unref(sentCaps);
    }

    // Call with converting held; takes buffer.
    void pushAs(GstCaps* caps, GstBuffer* buffer) {
        if (caps != nullptr && (pushedCaps == nullptr || !gst_caps_is_equal(caps, pushedCaps))) {
            gst_caps_replace(&pushedCaps, caps);
            gst_app_src_set_caps(GST_APP_SRC(appsrc.get()), caps);
        }
        gst_app_src_push_buffer(GST_APP_SRC(appsrc.get()), buffer);
    }
};

VideoSender::VideoSender(GstElement* pipeline, VideoCodec codec, WarmVideoEncoder* warm)
    : branch_(std::make_shared<Branch>()),
      feed_([branch = branch_](GstSample* sample) { branch->push(sample); }) {
    // A conversion and encoder set up ahead for this codec take the new ones' place; held here
    // until the pipeline holds them.
    std::vector<GstRef<GstElement>> setUp;
    if (warm != nullptr && warm->codec() == codec) {
        for (GstElement* element : warm->take()) {
            setUp.push_back(GstRef<GstElement>::adopt(element));
        }
    }
    auto elements = makeElements({"appsrc"});
    if (setUp.empty()) {
        const auto conversion = makeVideoConversion();
        elements.insert(elements.end(), conversion.begin(), conversion.end());
    } else {
        for (std::size_t i = 0; i + 1 < setUp.size(); ++i) {
            elements.push_back(setUp[i].get());
        }
    }
    elements.push_back(makeElements({"queue"}).front());
    VideoEncoding encoding = makeVideoEncoding(codec);
    if (!setUp.empty()) {
        gst_object_unref(gst_object_ref_sink(encoding.encoder));
        encoding.encoder = setUp.back().get();
    }
    const VideoFormat format{codec, offeredPayloadType(codec)};
    g_object_set(encoding.payloader, "pt", guint(format.payloadType), nullptr);
    elements.push_back(encoding.encoder);
    elements.push_back(encoding.payloader);
    elements.push_back(capsFilter(sentRtpCaps(format).c_str()));
    GstElement* appsrc = elements[0];
    g_object_set(appsrc, "is-live", TRUE, "format", GST_FORMAT_TIME, "max-buffers", guint64(2), "leaky-type",
                 2 /* downstream */, "block", FALSE, nullptr);
    g_object_set(elements[4], "max-size-buffers", 1u, "max-size-bytes", 0u, "max-size-time", guint64(0),
                 "leaky", 2 /* downstream */, nullptr);

    Branch& branch = *branch_;
    branch.pipeline = GstRef<GstElement>::share(pipeline);
    branch.appsrc = GstRef<GstElement>::share(appsrc);
    branch.size = GstRef<GstElement>::share(elements[2]);
    branch.queue = GstRef<GstElement>::share(elements[4]);
    branch.rtpCaps = GstRef<GstElement>::share(elements[7]);
    {
        std::lock_guard lock(branch.mutex);
        branch.codec = codec;
        branch.encoder = GstRef<GstElement>::share(encoding.encoder);
        branch.payloader = GstRef<GstElement>::share(encoding.payloader);
        if (!setUp.empty()) {
            branch.encoderBitrate = warm->targetBitrateBps();
        }
        branch.applyLocked();
        branch.watch();
    }
    GstPad* rtpOut = gst_element_get_static_pad(elements[7], "src");
    gst_pad_add_probe(
        rtpOut, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
        [](GstPad*, GstPadProbeInfo*, gpointer data) {
            const SendGate& gate = **static_cast<std::shared_ptr<SendGate>*>(data);
            return gate.bound && gate.hasSource ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
        },
        new std::shared_ptr<SendGate>(branch.gate),
        [](gpointer data) { delete static_cast<std::shared_ptr<SendGate>*>(data); });
    watchLinkFeedback(rtpOut, branch.link);
    gst_object_unref(rtpOut);
    addLinked(GST_BIN(pipeline), elements);
    // Frames are encoded from the moment there is a source, before the peer's offer: the encoder
    // sets itself up on its first frame, which takes a good part of a second at 1080p, and the
    // first picture must not wait for that once the connection is up.
    feed_.bind();
}

VideoSender::~VideoSender() = default;

void VideoSender::bind(GstElement* webrtc, int mline, VideoFormat format, std::optional<int> transportCc) {
    const std::string sent = sentRtpCaps(format);
    // With the transport-wide congestion control extension in the caps, the payloader adds it to
    // each packet; the engine then counts the packets and reads the peer's feedback on them.
    GstCaps* caps =
        transportCc ? withTransportCc(sent.c_str(), *transportCc) : gst_caps_from_string(sent.c_str());
    if (format.codec == codec()) {
        g_object_set(branch_->rtpCaps.get(), "caps", caps, nullptr);
    } else {
        // The encoder is replaced between two frames: the queue's thread is held before the next one
        // (at once, when no frame is on its way), and the new encoder starts from a fresh key frame.
        struct Swap {
            std::shared_ptr<Branch> branch;
            VideoCodec codec;
            GstCaps* caps = nullptr;
            std::mutex mutex;
            std::condition_variable done;
            bool finished = false;
            std::exception_ptr failure;
            ~Swap() { gst_clear_caps(&caps); }
        };
        auto swap = std::make_shared<Swap>();
        swap->branch = branch_;
        swap->codec = format.codec;
        swap->caps = gst_caps_ref(caps);
        GstPad* queueOut = gst_element_get_static_pad(branch_->queue.get(), "src");
        gst_pad_add_probe(
            queueOut, GST_PAD_PROBE_TYPE_IDLE,
            [](GstPad*, GstPadProbeInfo*, gpointer data) {
                Swap& swap = **static_cast<std::shared_ptr<Swap>*>(data);
                std::exception_ptr failure;
                try {
                    std::lock_guard lock(swap.branch->mutex);
                    swap.branch->replaceEncodingLocked(swap.codec, swap.caps);
                } catch (...) {
                    failure = std::current_exception();
                }
                std::lock_guard lock(swap.mutex);
                swap.finished = true;
                swap.failure = failure;
                swap.done.notify_all();
                return GST_PAD_PROBE_REMOVE;
            },
            new std::shared_ptr<Swap>(swap),
            [](gpointer data) { delete static_cast<std::shared_ptr<Swap>*>(data); });
        gst_object_unref(queueOut);
        std::unique_lock lock(swap->mutex);
        // A frame in the old encoder finishes first; its very first one sets the encoder up, which
        // at 1080p takes a good part of a second.
        const bool finished =
            swap->done.wait_for(lock, std::chrono::seconds(5), [&] { return swap->finished; });
        if (!finished || swap->failure) {
            gst_caps_unref(caps);
            if (!finished) {
                throw RtcError(QStringLiteral("the video encoder could not be replaced"));
            }
            std::rethrow_exception(swap->failure);
        }
        lock.unlock();
        sendKeyFrame();
    }
    gst_caps_unref(caps);
    {
        std::lock_guard lock(branch_->mutex);
        g_object_set(branch_->payloader.get(), "pt", guint(format.payloadType), nullptr);
    }
    linkSendOnly(webrtc, mline, branch_->rtpCaps.get());
    branch_->gate->bound = true;
    bound_ = true;
}

VideoCodec VideoSender::codec() const {
    std::lock_guard lock(branch_->mutex);
    return branch_->codec;
}

void VideoSender::setSource(const ScreenCapture* capture) {
    branch_->gate->hasSource = capture != nullptr;
    if (capture == nullptr) {
        feed_.setSource(nullptr, QString());
        branch_->demand->set(nullptr);
    } else {
        feed_.setSource(capture->frames(), capture->trackId());
        branch_->demand->set(capture->demand());
        // The new source's picture goes at once (and sets the encoder up before the connection
        // is), whether or not its screen changes.
        sendKeyFrame();
    }
}

void VideoSender::sendKeyFrame() {
    // Travels the way a receiver's request does, so the request watch above also asks the capture
    // for the frame to make it from.
    GstRef<GstElement> encoder;
    {
        std::lock_guard lock(branch_->mutex);
        encoder = branch_->encoder;
    }
    askForKeyFrame(encoder.get());
}

void VideoSender::connected() {
    if (!branch_->encoded->keyFrameAwaited) {
        sendKeyFrame();
    }
}

void VideoSender::setParameters(const SenderParameters& parameters) {
    std::lock_guard lock(branch_->mutex);
    branch_->parameters = parameters;
    branch_->applyLocked();
}

SenderParameters VideoSender::parameters() const {
    std::lock_guard lock(branch_->mutex);
    return branch_->parameters;
}

std::optional<LinkReport> VideoSender::readLink() {
    LinkFeedback& link = *branch_->link;
    std::lock_guard lock(link.mutex);
    link.overused = false;
    if (!link.heard) {
        return std::nullopt;
    }
    return link.delivery.read();
}

bool VideoSender::linkOverused() const {
    return branch_->link->overused;
}

StreamFigures VideoSender::figures() const {
    StreamFigures figures;
    figures.kind = MediaKind::Video;
    figures.outbound = true;
    GstRef<GstElement> encoder;
    GstRef<GstElement> payloader;
    {
        std::lock_guard lock(branch_->mutex);
        encoder = branch_->encoder;
        payloader = branch_->payloader;
    }
    figures.ssrc = payloaderSsrc(payloader.get());
    if (!feed_.trackId().isEmpty()) {
        figures.trackIdentifier = feed_.trackId();
    }
    GstPad* encoderSink = gst_element_get_static_pad(encoder.get(), "sink");
    if (GstCaps* caps = gst_pad_get_current_caps(encoderSink)) {
        GstVideoInfo info;
        if (gst_video_info_from_caps(&info, caps)) {
            figures.frameWidth = GST_VIDEO_INFO_WIDTH(&info);
            figures.frameHeight = GST_VIDEO_INFO_HEIGHT(&info);
        }
        gst_caps_unref(caps);
    }
    gst_object_unref(encoderSink);
    double aimedFps = 0;
    {
        std::lock_guard lock(branch_->mutex);
        const int limit = encoderSettings(branch_->parameters, branch_->sourceSize).maxFramerate;
        aimedFps = limit > 0 ? limit : branch_->sourceFps;
    }
    std::lock_guard lock(branch_->encoded->mutex);
    figures.framesPerSecond = branch_->encoded->counter.framesPerSecond(nowMs());
    figures.frames = branch_->encoded->counter.frames();
    figures.sourceFramesPerSecond = branch_->encoded->given.framesPerSecond(nowMs());
    figures.sourceFrames = branch_->encoded->given.frames();
    figures.keyFrames = branch_->encoded->keyFrames;
    figures.qualityLimitationReason = branch_->encoded->load.limitation(g_get_monotonic_time(), aimedFps);
    return figures;
}

}  // namespace corvane::rtc
