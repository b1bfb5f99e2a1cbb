#include "rtc/sctp_stream_pads.h"

#include <gtest/gtest.h>

#include <atomic>

#include "rtc/gst_runtime.h"

using namespace corvane::rtc;

namespace {

// A pad of the decoder, as it makes one for a stream, and whether it was finalized.
struct StreamPad {
    GstPad* pad = nullptr;
    bool gone = false;

    StreamPad(GstElement* decoder, const char* name) : pad(gst_pad_new(name, GST_PAD_SRC)) {
        g_object_weak_ref(
            G_OBJECT(pad), [](gpointer data, GObject*) { *static_cast<bool*>(data) = true; }, &gone);
        gst_pad_set_active(pad, TRUE);
        gst_element_add_pad(decoder, pad);
    }
};

// The task the decoder starts on a stream's pad: it runs until stopped.
std::atomic_int loops{0};
void streamLoop(gpointer) {
    ++loops;
    g_usleep(1000);
}

}  // namespace

TEST(SctpStreamPads, APadRemovedBeforeItsTaskStartsLivesUntilTheTaskIsStopped) {
    ensureGstreamer();
    GstElement* pipeline = gst_pipeline_new("pads");
    keepSctpStreamPads(pipeline);
    GstElement* decoder = gst_element_factory_make("sctpdec", nullptr);
    ASSERT_NE(decoder, nullptr);
    gst_bin_add(GST_BIN(pipeline), decoder);

    // The stream is reset as it opens: its pad is removed, then its task starts.
    StreamPad reset(decoder, "src_1");
    gst_element_remove_pad(decoder, reset.pad);
    gst_pad_start_task(reset.pad, streamLoop, nullptr, nullptr);
    for (int waited = 0; waited < 1000 && loops.load() == 0; ++waited) {
        g_usleep(1000);
    }
    EXPECT_GT(loops.load(), 0);
    EXPECT_FALSE(reset.gone);

    // The pads of later streams: the removed one goes once its own adding is surely over, its task
    // stopped first.
    StreamPad next(decoder, "src_3");
    EXPECT_FALSE(reset.gone);
    StreamPad later(decoder, "src_5");
    EXPECT_TRUE(reset.gone);
    const int stoppedAt = loops.load();
    g_usleep(20000);
    EXPECT_EQ(loops.load(), stoppedAt);

    // The pads still in use go with the pipeline.
    EXPECT_FALSE(next.gone);
    gst_object_unref(pipeline);
    EXPECT_TRUE(next.gone);
    EXPECT_TRUE(later.gone);
}
