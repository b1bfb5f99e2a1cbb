// A capture's sample carried into a sender's pipeline: its time becomes that pipeline's running time.
#include <gtest/gtest.h>

#include <gst/gst.h>

#include <optional>

#include "rtc/sample_clock.h"

using namespace corvane::rtc;

TEST(BufferForPipeline, StampsRunningTimeAndDropsOrStartsAnEarlySample) {
    gst_init(nullptr, nullptr);
    constexpr GstClockTime kBase = 10 * GST_SECOND;
    constexpr GstClockTime kMs = GST_MSECOND;
    struct Case {
        const char* what;
        GstClockTime baseTime;
        GstClockTime taken;  // the sample's absolute clock time
        EarlySample early;
        std::optional<GstClockTime> expected;  // the buffer's running time; none: no buffer
    };
    const Case cases[] = {
        {"after the start", kBase, kBase + 5 * kMs, EarlySample::Drop, 5 * kMs},
        {"after the start, early ones kept", kBase, kBase + 5 * kMs, EarlySample::AtStart, 5 * kMs},
        {"before the start, dropped", kBase, kBase - 5 * kMs, EarlySample::Drop, std::nullopt},
        {"before the start, kept at the start", kBase, kBase - 5 * kMs, EarlySample::AtStart, 0},
        {"at the start", kBase, kBase, EarlySample::Drop, 0},
        {"a pipeline not started yet", 0, kBase, EarlySample::AtStart, std::nullopt},
    };
    GstElement* pipeline = gst_pipeline_new(nullptr);
    for (const Case& c : cases) {
        gst_element_set_base_time(pipeline, c.baseTime);
        GstBuffer* taken = gst_buffer_new_allocate(nullptr, 16, nullptr);
        GST_BUFFER_PTS(taken) = c.taken;
        GstSample* sample = gst_sample_new(taken, nullptr, nullptr, nullptr);
        gst_buffer_unref(taken);
        GstBuffer* buffer = bufferForPipeline(sample, pipeline, c.early);
        if (c.expected) {
            ASSERT_NE(buffer, nullptr) << c.what;
            EXPECT_EQ(GST_BUFFER_PTS(buffer), *c.expected) << c.what;
            EXPECT_FALSE(GST_BUFFER_DTS_IS_VALID(buffer)) << c.what;
            gst_buffer_unref(buffer);
        } else {
            EXPECT_EQ(buffer, nullptr) << c.what;
        }
        gst_sample_unref(sample);
    }
    gst_object_unref(pipeline);
}
