#pragma once
// Moving buffers between pipelines. Every pipeline of the process runs on the same system clock
// but has its own base time, so a timestamp is carried over as an absolute clock time.
#include <gst/gst.h>

#include "rtc/sample_tap.h"

namespace corvane::rtc {

// Publishes sample on tap with its buffer stamped at the absolute clock time (running time +
// baseTime), and its info. The buffer's memory is shared, not copied.
void publishWithClockTime(SampleTap& tap, GstSample* sample, GstClockTime baseTime);

// What becomes of a sample taken before the pipeline started: dropped, or stamped at its start (a
// screen's picture is still the current one then, and the first one an encoder sets itself up on).
enum class EarlySample { Drop, AtStart };

// A buffer for pipeline: sample's buffer (memory shared) stamped with pipeline's running time for
// the sample's absolute clock time; none when the pipeline has no base time yet, nor, unless early
// says otherwise, when the time lies before it.
GstBuffer* bufferForPipeline(GstSample* sample, GstElement* pipeline, EarlySample early = EarlySample::Drop);

}  // namespace corvane::rtc
