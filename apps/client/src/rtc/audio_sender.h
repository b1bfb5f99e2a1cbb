#pragma once
// The host's sound sender: takes the chunks of a sound capture into the peer's pipeline and encodes
// them with Opus for one webrtcbin send stream:
//   appsrc → audioconvert → audioresample → opusenc → rtpopuspay → webrtcbin sink_<m-line>
// It is bound when the host answers, with or without a source, so the audio section is answered
// send-only from the start: webrtcbin cannot change a negotiated direction later, and sound that
// starts mid-session then only needs a source and a renegotiation of the same sections.
#include <gst/gst.h>

#include <QString>
#include <memory>

#include "rtc/gst_ref.h"
#include "rtc/stats_shaping.h"
#include "rtc/tap_feed.h"

namespace corvane::rtc {

class SampleTap;
class SoundCapture;

class AudioSender {
public:
    AudioSender(GstElement* pipeline);
    ~AudioSender();
    AudioSender(const AudioSender&) = delete;
    AudioSender& operator=(const AudioSender&) = delete;

    // As VideoSender::bind.
    void bind(GstElement* webrtc, int mline);
    bool bound() const { return feed_.bound(); }

    void setSource(const SoundCapture* capture);
    bool hasSource() const { return feed_.hasSource(); }

    StreamFigures figures() const;

    struct Input;

private:
    std::shared_ptr<Input> input_;
    GstRef<GstElement> payloader_;
    GstRef<GstElement> rtpCaps_;
    TapFeed feed_;  // after input_, which it feeds
};

}  // namespace corvane::rtc
