#pragma once
// The conversion in front of a video encoder: the picture scaled to the size the sender's
// parameters allow, then made I420 for the encoder.
//   videoscale → capsfilter (the size) → videoconvert
// A sender and an encoder set up ahead for it (warm_video_encoder.h) convert alike, so the encoder
// is given the same caps in both and does not set itself up again.
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QSize>
#include <vector>

namespace corvane::rtc {

// The three elements in order (floating references); the capsfilter is the second. Throws
// RtcError when one is not installed.
std::vector<GstElement*> makeVideoConversion();

// The size the conversion's capsfilter lets through; invalid: the source's own.
void setConvertedSize(GstElement* sizeFilter, QSize size);

// No colour space travels with the video: a receiver takes the one usual for the size it decodes,
// so frames are made I420 with that of the size the encoder is given, after any scaling.
GstVideoColorimetry coloursReceivedAt(QSize size);

// What a sender feeds its conversion for a screen of this size: I420 in the colours of the size
// sent. An encoder set up ahead is fed the same, so it need not set itself up again.
GstVideoInfo screenFrameInI420(QSize screen, QSize sent, int framesPerSecond);

}  // namespace corvane::rtc
