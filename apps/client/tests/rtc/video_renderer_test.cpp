// Fitting frames into the view's box, and the renderer that fits each decoded frame once on the
// streaming thread: fed GstSamples in the decoder's format (BGRx) through a SampleTap.
#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <thread>
#include <vector>

#include "corvane/testing/wait_until.h"
#include "rtc/frame_fit.h"
#include "rtc/gst_runtime.h"
#include "rtc/sample_tap.h"
#include "rtc/video_renderer.h"

using namespace corvane::rtc;
using corvane::testing::waitUntil;

namespace {

QImage solid(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// One decoded frame as vp8dec ! videoconvert hands it over, rows padded as a pool may pad them.
GstSample* decodedFrame(QSize size, QColor colour) {
    GstVideoInfo info;
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_BGRx, size.width(), size.height());
    const int stride = size.width() * 4 + 64;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, static_cast<gsize>(stride) * size.height(), nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            guint8* pixel = map.data + static_cast<std::size_t>(y) * stride + x * 4;
            pixel[0] = static_cast<guint8>(colour.blue());
            pixel[1] = static_cast<guint8>(colour.green());
            pixel[2] = static_cast<guint8>(colour.red());
            pixel[3] = 0;
        }
    }
    gst_buffer_unmap(buffer, &map);
    gsize offsets[GST_VIDEO_MAX_PLANES] = {0};
    gint strides[GST_VIDEO_MAX_PLANES] = {stride};
    gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_FORMAT_BGRx, size.width(),
                                   size.height(), 1, offsets, strides);
    GstCaps* caps = gst_video_info_to_caps(&info);
    GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
    gst_caps_unref(caps);
    gst_buffer_unref(buffer);
    return sample;
}

}  // namespace

TEST(FrameFit, FittedSizeKeepsTheAspectInWholePixels) {
    struct Case {
        QSize picture, box, expected;
    };
    const Case cases[] = {
        {{1920, 1080}, {1920, 1080}, {1920, 1080}},  // already fits
        {{1920, 1080}, {1280, 720}, {1280, 720}},
        {{1920, 1080}, {1000, 500}, {889, 500}},     // pillar-boxed: 888.9 rounds up
        {{1920, 1080}, {1000, 1000}, {1000, 563}},   // letter-boxed: 562.5 rounds up
        {{1280, 1024}, {1920, 1080}, {1350, 1080}},  // grows
        {{1920, 1080}, {1920, 1081}, {1920, 1080}},  // one spare row: the width limits
        {{10000, 10}, {100, 100}, {100, 1}},         // never thinner than a pixel
        {{1920, 1080}, {}, {}},
        {{}, {1280, 720}, {}},
        {{1920, 1080}, {0, 720}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fittedSize(c.picture, c.box), c.expected)
            << c.picture.width() << "x" << c.picture.height() << " in " << c.box.width() << "x"
            << c.box.height();
    }
    EXPECT_EQ(fittedRect({1920, 1080}, {1000, 500}), QRect(55, 0, 889, 500));
    EXPECT_EQ(fittedRect({1920, 1080}, {1000, 1000}), QRect(0, 218, 1000, 563));
}

TEST(FrameFit, FitterScalesOnceOrNotAtAll) {
    FrameFitter fitter;
    const QImage frame = solid({1920, 1080}, QColor(10, 200, 30));
    const QImage shrunk = fitter.fit(frame, {1000, 500});
    EXPECT_EQ(shrunk.size(), QSize(889, 500));
    EXPECT_EQ(shrunk.format(), QImage::Format_RGB32);  // the window's format: no conversion when painted
    EXPECT_EQ(shrunk.pixelColor(0, 0), QColor(10, 200, 30));
    EXPECT_EQ(shrunk.pixelColor(888, 499), QColor(10, 200, 30));
    EXPECT_EQ(fitter.fit(frame, {1920, 1080}).cacheKey(), frame.cacheKey());  // the frame itself
    EXPECT_TRUE(fitter.fit(frame, {}).isNull());
    EXPECT_TRUE(fitter.fit(QImage(), {1000, 500}).isNull());
}

// A picture let go of is written again instead of fresh memory; one still held elsewhere keeps its
// pixels.
TEST(FrameFit, FitterReusesPicturesNobodyHolds) {
    FrameFitter fitter;
    const QImage red = solid({1920, 1080}, QColor(200, 40, 60));
    const QImage blue = solid({1920, 1080}, QColor(30, 30, 200));
    QImage held = fitter.fit(red, {1280, 720});
    const uchar* heldMemory = held.constBits();
    QImage next = fitter.fit(blue, {1280, 720});
    EXPECT_NE(next.constBits(), heldMemory);
    EXPECT_EQ(held.pixelColor(640, 360), QColor(200, 40, 60));
    EXPECT_EQ(next.pixelColor(640, 360), QColor(30, 30, 200));

    held = QImage();
    const QImage again = fitter.fit(red, {1280, 720});
    EXPECT_EQ(again.constBits(), heldMemory);
    EXPECT_EQ(again.pixelColor(640, 360), QColor(200, 40, 60));
    EXPECT_EQ(next.pixelColor(640, 360), QColor(30, 30, 200));
}

// Told what changed since the frame before, the fitter scales again only that part, yet each
// picture it hands on is the whole frame fitted, however long the pictures were held in between.
TEST(FrameFit, EveryPictureFitsTheWholeFrameThoughOnlyWhatChangedIsScaled) {
    struct Change {
        QRect area;
        QColor colour;
        bool held;  // the picture is held (by the view) while the next frame is fitted
    };
    const std::vector<Change> changes = {
        {{100, 100, 30, 20}, Qt::red, true},    {{1900, 1070, 20, 10}, Qt::green, true},
        {{0, 0, 3, 3}, Qt::blue, false},        {{641, 333, 1, 1}, Qt::yellow, false},
        {{800, 500, 300, 200}, Qt::cyan, true}, {{10, 1000, 64, 64}, Qt::magenta, false},
    };
    QImage frame(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            frame.setPixel(x, y, qRgb((x * 7) % 256, (y * 3) % 256, (x ^ y) % 256));
        }
    }
    FrameFitter fitter;
    QImage held = fitter.fit(frame, {1280, 720});
    for (const Change& change : changes) {
        SCOPED_TRACE(change.area.x());
        QImage next = frame.copy();  // a new decoded frame, as a decoder hands on
        for (int y = change.area.top(); y <= change.area.bottom(); ++y) {
            for (int x = change.area.left(); x <= change.area.right(); ++x) {
                next.setPixelColor(x, y, change.colour);
            }
        }
        frame = next;
        const QImage fitted = fitter.fit(frame, {1280, 720}, QRegion(change.area));
        EXPECT_EQ(fitted, FrameFitter().fit(frame, {1280, 720}));
        held = change.held ? fitted : QImage();
    }
}

// A one-pixel line of text shrunk to two thirds stays visible: the scaler filters, it does not skip
// pixels.
TEST(FrameFit, ThinLinesSurviveShrinking) {
    QImage frame = solid({1920, 1080}, Qt::white);
    for (int x = 1; x < 1920; x += 3) {
        for (int y = 0; y < 1080; ++y) {
            frame.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    FrameFitter fitter;
    const QImage shrunk = fitter.fit(frame, {1280, 720});
    for (int x = 0; x < 1280; ++x) {
        ASSERT_LT(qGray(shrunk.pixel(x, 360)), 230) << x;
    }
}

class VideoRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "rtc_renderer_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QCoreApplication(argc, argv);
        }
        ensureGstreamer();
    }

    // Publishes one frame from another thread, as a decoder's streaming thread does, and waits for it.
    bool decode(QSize size, QColor colour) {
        const qint64 before = renderer.latestFrame().cacheKey();
        GstSample* sample = decodedFrame(size, colour);
        std::thread([&] { tap->publish(sample); }).join();
        gst_sample_unref(sample);
        return waitUntil([&] { return renderer.latestFrame().cacheKey() != before; }, 5000);
    }

    std::shared_ptr<SampleTap> tap = std::make_shared<SampleTap>();
    VideoRenderer renderer;
};

TEST_F(VideoRendererTest, FitsEachFrameIntoTheViewsBoxAndKeepsItsOwnSize) {
    renderer.setSource(tap);
    ASSERT_TRUE(decode({1920, 1080}, QColor(200, 40, 60)));
    EXPECT_EQ(renderer.frameSize(), QSize(1920, 1080));
    EXPECT_TRUE(renderer.fittedFrame().isNull());  // no box yet

    renderer.setFitBox({1000, 500});
    ASSERT_TRUE(decode({1920, 1080}, QColor(10, 200, 30)));
    EXPECT_EQ(renderer.frameSize(), QSize(1920, 1080));
    EXPECT_EQ(renderer.latestFrame().pixelColor(960, 540), QColor(10, 200, 30));
    const QImage fitted = renderer.fittedFrame();
    EXPECT_EQ(fitted.size(), QSize(889, 500));
    EXPECT_EQ(fitted.pixelColor(444, 250), QColor(10, 200, 30));

    // Actual size: the view's box is the frame's own size, and the frame is handed over as it is.
    renderer.setFitBox({1920, 1080});
    ASSERT_TRUE(decode({1920, 1080}, QColor(30, 30, 200)));
    EXPECT_EQ(renderer.fittedFrame().cacheKey(), renderer.latestFrame().cacheKey());

    renderer.setFitBox({});
    ASSERT_TRUE(decode({1280, 720}, QColor(200, 40, 60)));
    EXPECT_TRUE(renderer.fittedFrame().isNull());

    renderer.setFitBox({1000, 500});
    ASSERT_TRUE(decode({1280, 720}, QColor(200, 40, 60)));
    renderer.setSource(nullptr);
    EXPECT_TRUE(renderer.latestFrame().isNull());
    EXPECT_TRUE(renderer.fittedFrame().isNull());
}

// A remote video's first picture may be decoded before the view attaches to it (the view learns of
// the video a moment after its first frame): a tap that keeps its newest frame shows it at once; a
// tap that does not (a capture's) leaves the view waiting for the next.
TEST_F(VideoRendererTest, AViewAttachedLateShowsTheNewestFrameOfATapThatKeepsIt) {
    for (const auto late : {SampleTap::Late::GetsNewest, SampleTap::Late::Waits}) {
        const bool keeps = late == SampleTap::Late::GetsNewest;
        SCOPED_TRACE(keeps ? "keeps its newest frame" : "keeps none");
        auto source = std::make_shared<SampleTap>(late);
        for (const QColor colour : {QColor(200, 40, 60), QColor(10, 200, 30)}) {
            GstSample* sample = decodedFrame({64, 36}, colour);
            std::thread([&] { source->publish(sample); }).join();
            gst_sample_unref(sample);
        }
        VideoRenderer view;
        view.setSource(source);
        EXPECT_EQ(waitUntil([&] { return !view.latestFrame().isNull(); }, keeps ? 5000 : 300), keeps);
        if (keeps) {
            EXPECT_EQ(view.latestFrame().pixelColor(32, 18), QColor(10, 200, 30));
        }
    }
}
