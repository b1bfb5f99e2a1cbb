#pragma once
// The GStreamer elements of each video codec: the encoder set for real-time screen content with
// its payloader on the sending side, the depayloader and decoder on the receiving side.
#include <gst/gst.h>

#include <string>
#include <vector>

#include "rtc/video_codec.h"

namespace corvane::rtc {

// The encoder and payloader of one codec (floating references). Both encoders keep no frame back
// (no look-ahead, no B-frames) and make a key frame only when asked or at start. Throws RtcError
// when the codec's plugin is not installed.
struct VideoEncoding {
    GstElement* encoder = nullptr;
    GstElement* payloader = nullptr;
};
VideoEncoding makeVideoEncoding(VideoCodec codec);

// Sets the encoder's target bitrate; while it runs too. Below the sender's default target (under a
// cap, or following a narrow link) VP8 skips frames rather than overshoot it.
void setEncoderBitrate(GstElement* encoder, VideoCodec codec, int bitsPerSecond);

// The RTP caps a format is sent with, and the ones the controller offers for a codec.
std::string sentRtpCaps(const VideoFormat& format);
std::string offeredRtpCaps(VideoCodec codec);

// The payload type the controller offers a codec under.
int offeredPayloadType(VideoCodec codec);

// Depayloader and decoder of one codec (with a parser between them for H.264), in order (floating
// references); the depayloader asks for a key frame after a loss and passes none of the frames that depend on
// what was lost. Throws RtcError when a plugin is missing.
std::vector<GstElement*> makeVideoDecoding(VideoCodec codec);

}  // namespace corvane::rtc
