#pragma once
// The conversion in front of a video encoder: the picture scaled to the size the sender's
// parameters allow, then made I420 for the encoder.
//   videoscale → capsfilter (the size) → videoconvert
// A sender and an encoder set up ahead for it (warm_video_encoder.h) convert alike, so the encoder
// is given the same caps in both and does not set itself up again.
#include <gst/gst.h>

#include <QSize>
#include <vector>

namespace corvane::rtc {

// The three elements in order (floating references); the capsfilter is the second. Throws
// RtcError when one is not installed.
std::vector<GstElement*> makeVideoConversion();

// The size the conversion's capsfilter lets through; invalid: the source's own.
void setConvertedSize(GstElement* sizeFilter, QSize size);

}  // namespace corvane::rtc
