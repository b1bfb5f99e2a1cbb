#pragma once
// The host's video sender: takes the frames of a screen capture into the peer's pipeline and
// encodes them with H.264 or VP8 for one webrtcbin send stream.
//
// webrtcbin 1.22 has no sender encoding parameters, so this branch realises them itself:
//   appsrc → videoscale → caps (scaled size) → videoconvert (I420) (video_conversion.h)
//   → leaky queue → encoder (target bitrate, real-time) → payloader → webrtcbin sink_<m-line>
// The leaky queue drops a frame rather than letting a slow encoder build up delay. The frame rate is
// the capture's: the branch asks the capture's reader for it (capture_demand.h), so a change the
// reader took is never dropped here for coming too soon.
#include <gst/gst.h>

#include <QString>
#include <memory>
#include <optional>

#include "rtc/link_delivery.h"
#include "rtc/sender_parameters.h"
#include "rtc/stats_shaping.h"
#include "rtc/tap_feed.h"
#include "rtc/video_codec.h"

namespace corvane::rtc {

class SampleTap;
class ScreenCapture;
class WarmVideoEncoder;

class VideoSender {
public:
    // Builds the branch inside pipeline with an encoder for codec: warm's, when given one for that
    // codec, which then need not set itself up on the first frame. It encodes as soon as it is
    // given a source, and sends once bound.
    explicit VideoSender(GstElement* pipeline, VideoCodec codec = kFirstSentVideoCodec,
                         WarmVideoEncoder* warm = nullptr);
    ~VideoSender();
    VideoSender(const VideoSender&) = delete;
    VideoSender& operator=(const VideoSender&) = delete;

    // Connects the branch to webrtcbin as the send-only sender of m-line `mline` in format (the
    // encoder is replaced first when the peer takes another codec than the one set up); with the id
    // the peer gave the transport-wide congestion control extension, its packets carry it. Throws
    // RtcError when webrtcbin refuses the pad.
    void bind(GstElement* webrtc, int mline, VideoFormat format,
              std::optional<int> transportCc = std::nullopt);
    bool bound() const { return bound_; }
    VideoCodec codec() const;

    // What is sent: the capture's frames, or nothing (none). The capture may go away first.
    void setSource(const ScreenCapture* capture);

    // A key frame from a fresh frame, now: the first picture the peer sees, once the connection
    // can carry it, must not wait for the screen to change. Any thread.
    void sendKeyFrame();
    // The connection came up: its first picture goes now. A key frame still being made goes once
    // made, after this, so it reaches the peer; only when none is on its way is one asked for. The
    // encoder then does not make a second one while the peer decodes the first.
    void connected();

    void setParameters(const SenderParameters& parameters);
    SenderParameters parameters() const;

    // Figures of the encoded stream for statistics; ssrc 0 before anything was sent.
    StreamFigures figures() const;
    // What the receiver's congestion feedback told of the link since the last call; none before
    // any came (the peer did not take transport-wide congestion control).
    std::optional<LinkReport> readLink();
    // The feedback since the last reading showed the link taking less than it is sent: worth
    // reading now. Cheap enough to ask often.
    bool linkOverused() const;

    struct Branch;

private:
    std::shared_ptr<Branch> branch_;
    TapFeed feed_;  // after branch_, which it feeds
    bool bound_ = false;
};

}  // namespace corvane::rtc
