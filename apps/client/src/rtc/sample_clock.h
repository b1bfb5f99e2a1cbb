#pragma once
// Moving buffers between pipelines. Every pipeline of the process runs on the same system clock
// but has its own base time, so a timestamp is carried over as an absolute clock time.
#include <gst/gst.h>

#include "rtc/sample_tap.h"

namespace corvane::rtc {

// Publishes sample on tap with its buffer stamped at the absolute clock time (running time +
// baseTime). The buffer's memory is shared, not copied.
void publishWithClockTime(SampleTap& tap, GstSample* sample, GstClockTime baseTime);

// A buffer for pipeline: sample's buffer (memory shared) stamped with pipeline's running time for
// the sample's absolute clock time; none when the pipeline has no base time yet or the time lies
// before it.
GstBuffer* bufferForPipeline(GstSample* sample, GstElement* pipeline);

}  // namespace corvane::rtc
