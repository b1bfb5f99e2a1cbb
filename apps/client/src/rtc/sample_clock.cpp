#include "rtc/sample_clock.h"

namespace corvane::rtc {

void publishWithClockTime(SampleTap& tap, GstSample* sample, GstClockTime baseTime) {
    GstBuffer* original = gst_sample_get_buffer(sample);
    if (original == nullptr || !GST_BUFFER_PTS_IS_VALID(original)) {
        return;
    }
    GstBuffer* stamped = gst_buffer_copy(original);
    GST_BUFFER_PTS(stamped) = GST_BUFFER_PTS(original) + baseTime;
    GST_BUFFER_DTS(stamped) = GST_CLOCK_TIME_NONE;
    const GstStructure* info = gst_sample_get_info(sample);
    GstSample* carried = gst_sample_new(stamped, gst_sample_get_caps(sample), nullptr,
                                        info != nullptr ? gst_structure_copy(info) : nullptr);
    gst_buffer_unref(stamped);
    tap.publish(carried);
    gst_sample_unref(carried);
}

GstBuffer* bufferForPipeline(GstSample* sample, GstElement* pipeline, EarlySample early) {
    GstBuffer* original = gst_sample_get_buffer(sample);
    const GstClockTime baseTime = gst_element_get_base_time(pipeline);
    if (original == nullptr || !GST_BUFFER_PTS_IS_VALID(original) || baseTime == 0 ||
        (GST_BUFFER_PTS(original) < baseTime && early == EarlySample::Drop)) {
        return nullptr;
    }
    GstBuffer* buffer = gst_buffer_copy(original);
    GST_BUFFER_PTS(buffer) = GST_BUFFER_PTS(original) > baseTime ? GST_BUFFER_PTS(original) - baseTime : 0;
    GST_BUFFER_DTS(buffer) = GST_CLOCK_TIME_NONE;
    return buffer;
}

}  // namespace corvane::rtc
