#pragma once
// A host's video encoder set up before the sender that uses it exists. A VP8 encoder sets itself
// up for a picture size on its first frame, allocating and clearing tens of megabytes for a 1080p
// screen, which takes a good part of a second on a busy machine. The host has that done while its
// person is still asked about a request; the session's sender takes the encoder and its conversion
// over once the screen is granted (VideoSender), so the first picture does not wait for them.
//
// The encoder takes one black picture of the screen's size through the same conversion a sender
// has (video_conversion.h), in a pipeline of its own that ends in a sink dropping what it makes:
// nothing of it can reach a peer, and nothing of the screen is read.
//   appsrc → videoscale → capsfilter → videoconvert → encoder → fakesink
#include <gst/gst.h>

#include <QSize>
#include <vector>

#include "rtc/gst_ref.h"
#include "rtc/video_codec.h"

namespace corvane::rtc {

class WarmVideoEncoder {
public:
    // Starts setting an encoder of the codec a sender starts with up, in the background, for the
    // frames of a screen of size `screen` read framesPerSecond times a second. Throws RtcError
    // when an element is missing or the pipeline cannot start.
    WarmVideoEncoder(QSize screen, int framesPerSecond);
    // Stops the pipeline in the background, with the encoder unless it was taken.
    ~WarmVideoEncoder();
    WarmVideoEncoder(const WarmVideoEncoder&) = delete;
    WarmVideoEncoder& operator=(const WarmVideoEncoder&) = delete;

    static constexpr VideoCodec codec() { return kFirstSentVideoCodec; }
    QSize screen() const { return screen_; }
    // The target bitrate the encoder was given.
    int targetBitrateBps() const { return targetBitrateBps_; }

    // The conversion and the encoder, out of their pipeline and unlinked (full references for the
    // caller): videoscale, capsfilter, videoconvert, encoder. Empty when they were taken before.
    // They may still be setting themselves up: the taker's first frame waits for that on the
    // taker's streaming thread.
    std::vector<GstElement*> take();

private:
    QSize screen_;
    int targetBitrateBps_ = 0;
    GstRef<GstElement> pipeline_;
    std::vector<GstRef<GstElement>> taken_;  // what take() hands over, in order
};

}  // namespace corvane::rtc
