#include <gtest/gtest.h>

#include <gst/video/video.h>

#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "corvane/testing/print_qstring.h"
#include "peer_pair.h"
#include "rtc/capture_demand.h"
#include "rtc/capture_sources.h"
#include "rtc/key_frame_requests.h"
#include "rtc/rtc_error.h"
#include "rtc/sample_tap.h"
#include "rtc/screen_capture.h"
#include "rtc/shm_frames.h"
#include "rtc/video_renderer.h"
#include "rtc/video_sender.h"

// Xlib's macros (Status, Bool, …) clash with Qt's names: after every Qt header.
#include "../support/test_window.h"

using namespace corvane::rtc;
using corvane::testing::runEventsFor;
using corvane::testing::TestWindow;
using corvane::testing::waitUntil;

namespace {

class CaptureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corvane::rtc::testing::ensureApplication(); }
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            GTEST_SKIP() << "needs the harness's X server";
        }
    }
    void TearDown() override {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
    Display* display = nullptr;
};

bool nearly(QRgb pixel, QRgb colour) {
    return std::abs(qRed(pixel) - qRed(colour)) + std::abs(qGreen(pixel) - qGreen(colour)) +
               std::abs(qBlue(pixel) - qBlue(colour)) <
           60;
}

GstClockTime clockNow() {
    GstClock* clock = gst_system_clock_obtain();
    const GstClockTime now = gst_clock_get_time(clock);
    gst_object_unref(clock);
    return now;
}

void fill(Display* display, QRect rect, unsigned long colour) {
    GC gc = XCreateGC(display, DefaultRootWindow(display), 0, nullptr);
    XSetForeground(display, gc, colour);
    XFillRectangle(display, DefaultRootWindow(display), gc, rect.x(), rect.y(), rect.width(), rect.height());
    XFreeGC(display, gc);
    XSync(display, False);
}

// The frames a capture delivered: each one's time and a few of its pixels.
struct SeenFrames {
    struct Frame {
        GstClockTime at;
        std::vector<QRgb> pixels;
    };
    explicit SeenFrames(std::vector<QPoint> points) : points(std::move(points)) {}

    void onSample(GstSample* sample) {
        GstVideoInfo info;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) || buffer == nullptr ||
            !gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            return;
        }
        Frame frame{GST_BUFFER_PTS(buffer), {}};
        for (const QPoint& point : points) {
            const guint8* pixel =
                map.data + point.y() * GST_VIDEO_INFO_PLANE_STRIDE(&info, 0) + point.x() * 4;
            frame.pixels.push_back(qRgb(pixel[2], pixel[1], pixel[0]));
        }
        gst_buffer_unmap(buffer, &map);
        std::lock_guard lock(mutex);
        frames.push_back(std::move(frame));
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return frames.size();
    }
    Frame at(std::size_t index) {
        std::lock_guard lock(mutex);
        return frames.at(index);
    }
    // The index of the first frame from `from` on whose pixel `point` is near colour.
    std::optional<std::size_t> find(std::size_t from, std::size_t point, QRgb colour) {
        std::lock_guard lock(mutex);
        for (std::size_t i = from; i < frames.size(); ++i) {
            if (nearly(frames[i].pixels[point], colour)) {
                return i;
            }
        }
        return std::nullopt;
    }

    const std::vector<QPoint> points;
    std::mutex mutex;
    std::vector<Frame> frames;
};

constexpr GstClockTime kMs = GST_MSECOND;

// The shared memory this process has in use, in bytes (RssShmem of /proc/self/status).
std::size_t sharedMemoryInUse() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("RssShmem:", 0) == 0) {
            return std::stoul(line.substr(9)) * 1024;
        }
    }
    return 0;
}

// The sender's payloader in the pipeline; none before the sender set it up.
GstElement* videoPayloader(GstElement* pipeline) {
    GstElement* payloader = nullptr;
    GstIterator* elements = gst_bin_iterate_elements(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        if (g_str_has_prefix(GST_OBJECT_NAME(element), "rtpvp8pay")) {
            payloader = element;
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
    return payloader;
}

// A key frame request as a receiver's reaches the sender: upstream from its payloader.
void askReceiversKeyFrame(GstElement* payloader) {
    gst_element_send_event(payloader,
                           gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
}

}  // namespace

TEST_F(CaptureTest, ListsDisplaysAndWindowsWithPictures) {
    GC gc = XCreateGC(display, DefaultRootWindow(display), 0, nullptr);
    XSetForeground(display, gc, 0xFF0000);
    XFillRectangle(display, DefaultRootWindow(display), gc, 0, 0, 480, 270);
    XFreeGC(display, gc);
    TestWindow window(display);

    const auto sources = captureSources(QSize(256, 144));
    ASSERT_EQ(sources.size(), 2u);
    const CaptureSource& screen = sources[0];
    EXPECT_TRUE(screen.id.startsWith("screen:"));
    EXPECT_EQ(screen.target.kind, CaptureTarget::Kind::Display);
    EXPECT_EQ(screen.target.region, QRect(0, 0, 1920, 1080));
    EXPECT_EQ(screen.id, "screen:" + screen.target.displayId);
    ASSERT_EQ(screen.thumbnail.size(), QSize(256, 144));
    EXPECT_TRUE(nearly(screen.thumbnail.pixel(20, 10), qRgb(255, 0, 0)));

    const CaptureSource& listed = sources[1];
    EXPECT_EQ(listed.id, QString("window:%1").arg(window.id(), 0, 16));
    EXPECT_EQ(listed.name, "Corvane test window");
    EXPECT_EQ(listed.target.kind, CaptureTarget::Kind::Window);
    EXPECT_EQ(listed.target.window, window.id());
    ASSERT_EQ(listed.thumbnail.size(), QSize(230, 144));
    EXPECT_TRUE(nearly(listed.thumbnail.pixel(100, 70), qRgb(0, 0, 255)));
}

// One capture at a time (capture_turn.h): the window's, then the region's over the same window.
TEST_F(CaptureTest, CapturesOneWindowOrOneDisplayRegion) {
    TestWindow window(display);
    for (const CaptureTarget& target : {CaptureTarget::windowWithId(window.id()),
                                        CaptureTarget::display("screen", QRect(600, 300, 320, 200))}) {
        SCOPED_TRACE(target.kind == CaptureTarget::Kind::Window ? "window" : "region");
        ScreenCapture capture(target);
        VideoRenderer renderer;
        renderer.setSource(capture.frames());
        capture.start();
        // The first frames may come before the window is painted: wait for the painted ones.
        EXPECT_TRUE(waitUntil([&] {
            const QImage frame = renderer.latestFrame();
            return !frame.isNull() && nearly(frame.pixel(160, 100), qRgb(0, 0, 255));
        }));
        EXPECT_EQ(capture.frameSize(), QSize(320, 200));
        EXPECT_EQ(renderer.frameSize(), QSize(320, 200));
    }
}

// A session that ends as the next begins: each capture starts right after the previous one was let
// go, and each delivers frames. Overlapping, the ending capture's frame grabs and the starting
// one's display opening used to lock each other out (and corrupt the heap inside Xlib).
TEST_F(CaptureTest, CapturesFollowingEachOtherAtOnceEachDeliverFrames) {
    auto capture = std::make_unique<ScreenCapture>(CaptureTarget::display("screen", QRect()));
    for (int round = 0; round < 30; ++round) {
        capture->start();
        ASSERT_TRUE(waitUntil([&] { return capture->frameSize().isValid(); })) << "round " << round;
        capture = std::make_unique<ScreenCapture>(CaptureTarget::display("screen", QRect()));
    }
}

// A second capture while one runs is refused at once, not after a wait.
TEST_F(CaptureTest, ASecondCaptureWhileOneRunsIsRefused) {
    ScreenCapture running(CaptureTarget::display("screen", QRect()));
    running.start();
    ASSERT_TRUE(waitUntil([&] { return running.frameSize().isValid(); }));
    ScreenCapture second(CaptureTarget::display("screen", QRect(0, 0, 320, 200)));
    try {
        second.start();
        FAIL() << "two captures ran at once";
    } catch (const RtcError& error) {
        EXPECT_STREQ(error.what(), "another screen capture is running");
    }
}

TEST_F(CaptureTest, AWindowThatGoesAwayEndsItsCapture) {
    auto window = std::make_unique<TestWindow>(display);
    ScreenCapture capture(CaptureTarget::windowWithId(window->id()));
    QString why;
    QObject::connect(&capture, &ScreenCapture::ended, [&](const QString& reason) { why = reason; });
    capture.start();
    ASSERT_TRUE(waitUntil([&] { return capture.frameSize().isValid(); }));
    window.reset();
    EXPECT_TRUE(waitUntil([&] { return !why.isEmpty(); }));
}

// One frame a second, so that a reader on a fixed tick would take a change up to a second late;
// half an interval is the room a busy machine gets for a stamp. The refresh is put out of reach, so
// any frame beyond the changes is one too many.
TEST_F(CaptureTest, ReadsAChangeWhenItHappensAndNothingWhileTheRegionStandsStill) {
    constexpr GstClockTime kInterval = 1000 * GST_MSECOND;
    const QRect region(600, 300, 320, 200);
    fill(display, region, 0x000000);
    ScreenCapture capture(CaptureTarget::display("screen", region),
                          ScreenCaptureOptions{1, false, QString(), 10 * 60 * 1000});
    auto seen = std::make_shared<SeenFrames>(std::vector<QPoint>{QPoint(160, 100)});
    const int token = capture.frames()->subscribe([seen](GstSample* sample) { seen->onSample(sample); });
    capture.start();
    ASSERT_TRUE(waitUntil([&] { return seen->count() >= 1; }));
    const GstClockTime first = seen->at(0).at;

    // A change right after a read waits for the end of the frame interval and is not lost.
    fill(display, region, 0xFF0000);
    std::optional<std::size_t> red;
    ASSERT_TRUE(waitUntil([&] { return (red = seen->find(0, 0, qRgb(255, 0, 0))).has_value(); }));
    const GstClockTime redAt = seen->at(*red).at;
    // Not at once: a reader that took the change on the spot would stamp it within a few
    // milliseconds.
    EXPECT_GE(redAt, first + kInterval / 2);

    // Changes outside the region are no changes of it; a frame interval has to pass for the next
    // change to be read at once, and no signal marks that.
    fill(display, QRect(0, 0, 100, 100), 0x00FF00);
    ASSERT_TRUE(waitUntil([&] { return clockNow() > redAt + kInterval + 100 * kMs; }));
    EXPECT_EQ(seen->count(), *red + 1) << "frames of a region that stood still";

    const GstClockTime paintedAt = clockNow();
    fill(display, region, 0x0000FF);
    std::optional<std::size_t> blue;
    ASSERT_TRUE(waitUntil([&] { return (blue = seen->find(*red, 0, qRgb(0, 0, 255))).has_value(); }));
    const GstClockTime blueAt = seen->at(*blue).at;
    EXPECT_GE(blueAt, paintedAt);
    EXPECT_LT(blueAt, paintedAt + kInterval / 2) << "read at the next tick rather than when it changed";

    // A fresh frame asked for (the encoder needs a key frame) comes though nothing changed.
    const std::size_t before = seen->count();
    capture.demand()->requestFrame();
    EXPECT_TRUE(waitUntil([&] { return seen->count() > before; }));
    capture.frames()->unsubscribe(token);
}

// The pointer is laid over the frames and a frame follows it when it moves.
TEST_F(CaptureTest, ShowsThePointerWhereItMoves) {
    const QRect region(600, 300, 320, 200);
    fill(display, region, 0x00FF00);
    const Window root = DefaultRootWindow(display);
    XWarpPointer(display, None, root, 0, 0, 0, 0, region.x() + 60, region.y() + 100);
    XSync(display, False);
    ScreenCapture capture(CaptureTarget::display("screen", region),
                          ScreenCaptureOptions{30, true, QString()});
    // Around the two places the pointer goes to: the cursor covers some of them.
    std::vector<QPoint> points;
    for (const int x : {60, 240}) {
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                points.emplace_back(x + dx, 100 + dy);
            }
        }
    }
    auto seen = std::make_shared<SeenFrames>(points);
    const int token = capture.frames()->subscribe([seen](GstSample* sample) { seen->onSample(sample); });
    const auto covered = [&](std::size_t index, int place) {
        const SeenFrames::Frame frame = seen->at(index);
        const std::size_t half = frame.pixels.size() / 2;
        for (std::size_t i = place * half; i < (place + 1) * half; ++i) {
            if (!nearly(frame.pixels[i], qRgb(0, 255, 0))) {
                return true;
            }
        }
        return false;
    };
    capture.start();
    ASSERT_TRUE(waitUntil([&] { return seen->count() >= 1; }));
    EXPECT_TRUE(covered(seen->count() - 1, 0));
    EXPECT_FALSE(covered(seen->count() - 1, 1));

    XWarpPointer(display, None, root, 0, 0, 0, 0, region.x() + 240, region.y() + 100);
    XSync(display, False);
    EXPECT_TRUE(waitUntil([&] {
        const std::size_t count = seen->count();
        return count > 0 && !covered(count - 1, 0) && covered(count - 1, 1);
    }));
    capture.frames()->unsubscribe(token);
}

TEST_F(CaptureTest, AWindowCaptureFollowsTheWindowsSize) {
    TestWindow window(display);
    ScreenCapture capture(CaptureTarget::windowWithId(window.id()));
    capture.start();
    ASSERT_TRUE(waitUntil([&] { return capture.frameSize() == QSize(320, 200); }));
    XResizeWindow(display, window.id(), 200, 120);
    XSync(display, False);
    EXPECT_TRUE(waitUntil([&] { return capture.frameSize() == QSize(200, 120); }));
}

// A receiver that lost a frame asks for a key frame; the request travels up to the encoder, which
// makes it from its next input, and a still screen gives none until the reader's refresh. The
// sender asks the capture for a fresh frame instead: at once, or at the end of the gap a receiver's
// requests keep between key frames, for a request that came within it. The refresh is put out of
// reach here, so every frame after the first came on request, however busy the machine.
TEST_F(CaptureTest, AKeyFrameRequestAtTheEncoderBringsAFreshFrameOfAStillScreen) {
    ScreenCapture capture(CaptureTarget::display("screen", QRect(0, 0, 320, 200)),
                          ScreenCaptureOptions{.refreshMs = 10 * 60 * 1000});
    GstElement* pipeline = gst_pipeline_new("sender");
    {
        VideoSender sender(pipeline);
        sender.setSource(&capture);
        ASSERT_NE(gst_element_set_state(pipeline, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
        capture.start();
        const auto keyFrames = [&sender] { return sender.figures().keyFrames.value_or(0); };
        ASSERT_TRUE(waitUntil([&] { return keyFrames() >= 1; }));

        GstElement* payloader = videoPayloader(pipeline);
        ASSERT_NE(payloader, nullptr);
        const auto askForKeyFrame = [payloader] { askReceiversKeyFrame(payloader); };
        // The first request may come within the gap after the stream's first key frame or after
        // it; the second comes within the gap after the first's.
        for (const std::uint64_t made : {2u, 3u}) {
            askForKeyFrame();
            EXPECT_TRUE(waitUntil([&] { return keyFrames() >= made; })) << "no key frame " << made;
        }
        sender.setSource(nullptr);
        gst_element_set_state(pipeline, GST_STATE_NULL);
    }
    gst_object_unref(pipeline);
}

// A receiver's second request within the gap after a key frame is owed, and the capture is asked
// for a frame at the gap's end to make it from. A key frame made by then settles it, and so does
// the first frame after the gap; the frame asked for must not come on top of either, nor a fresh
// frame for a key frame made from the frame at hand. On a screen that stands still, with the
// refresh out of reach, each frame entering the encoder was asked for.
TEST_F(CaptureTest, AnOwedKeyFrameCostsTheCaptureNoFrameBeyondTheOneItIsMadeFrom) {
    using Clock = CaptureDemand::Clock;
    struct Case {
        const char* name;
        bool askAgainAfterTheKeyFrame;  // else at once: the first key frame leaves after it
        std::uint64_t frames;           // entering the encoder from the first request on
        std::uint64_t keyFrames;
    };
    const Case cases[] = {
        {"a key frame made meanwhile settles it", false, 1, 1},
        {"the first frame after the gap is the key frame owed", true, 2, 2},
    };
    ScreenCapture capture(CaptureTarget::display("screen", QRect(0, 0, 320, 200)),
                          ScreenCaptureOptions{.refreshMs = 10 * 60 * 1000});
    GstElement* pipeline = gst_pipeline_new("sender");
    {
        VideoSender sender(pipeline);
        sender.setSource(&capture);
        ASSERT_NE(gst_element_set_state(pipeline, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
        capture.start();
        const auto keyFrames = [&sender] { return sender.figures().keyFrames.value_or(0); };
        const auto frames = [&sender] { return sender.figures().sourceFrames.value_or(0); };
        ASSERT_TRUE(waitUntil([&] { return keyFrames() >= 1; }));
        GstElement* payloader = videoPayloader(pipeline);
        ASSERT_NE(payloader, nullptr);
        const std::shared_ptr<CaptureDemand> demand = capture.demand();
        for (const Case& c : cases) {
            std::uint64_t framesBefore = 0;
            std::uint64_t keyFramesBefore = 0;
            std::optional<Clock::time_point> gapEnd;
            // A busy machine may take the second request past the gap (or the first one's key
            // frame before the second request): then the case is tried again.
            for (int attempt = 0; !gapEnd; ++attempt) {
                ASSERT_LT(attempt, 3) << c.name << ": the second request never came within the gap";
                // Past the gap, with nothing on its way: the first request is answered at once.
                runEventsFor(static_cast<int>(kKeyFrameGapMs) + 200);
                framesBefore = frames();
                keyFramesBefore = keyFrames();
                askReceiversKeyFrame(payloader);
                if (c.askAgainAfterTheKeyFrame) {
                    ASSERT_TRUE(waitUntil([&] { return keyFrames() > keyFramesBefore; })) << c.name;
                }
                askReceiversKeyFrame(payloader);
                gapEnd = demand->nextFrameRequest();
                if (!c.askAgainAfterTheKeyFrame && keyFrames() != keyFramesBefore) {
                    gapEnd.reset();
                }
            }
            ASSERT_TRUE(waitUntil([&] { return keyFrames() >= keyFramesBefore + c.keyFrames; })) << c.name;
            EXPECT_EQ(demand->nextFrameRequest(), std::nullopt) << c.name << ": a frame still asked for";
            ASSERT_TRUE(waitUntil([&] { return Clock::now() > *gapEnd + std::chrono::milliseconds(300); }));
            EXPECT_EQ(frames() - framesBefore, c.frames) << c.name;
            EXPECT_EQ(keyFrames() - keyFramesBefore, c.keyFrames) << c.name;
        }
        sender.setSource(nullptr);
        gst_element_set_state(pipeline, GST_STATE_NULL);
    }
    gst_object_unref(pipeline);
}

TEST_F(CaptureTest, FramesHeldThroughABusySpellAreUnmappedOnceLetGo) {
    // Frames of 4 MiB; slow holders (an encoder behind, a preview not painted) keep six at once.
    constexpr int kSide = 1024;
    constexpr std::size_t kHeld = 6;
    const std::size_t before = sharedMemoryInUse();
    const auto frames = ShmFrames::create(display);
    std::vector<GstBuffer*> held;
    std::size_t frameBytes = 0;
    for (std::size_t i = 0; i < kHeld; ++i) {
        ShmFrames::Frame* frame = frames->take(kSide, kSide);
        ASSERT_NE(frame, nullptr);
        XImage* image = ShmFrames::image(frame);
        frameBytes = static_cast<std::size_t>(image->bytes_per_line) * kSide;
        std::memset(image->data, 0, frameBytes);  // read into, as the server does
        held.push_back(frames->wrap(frame));
    }
    ASSERT_GE(sharedMemoryInUse(), before + (kHeld - 1) * frameBytes) << "the frames do not show in use";
    for (GstBuffer* buffer : held) {
        gst_buffer_unref(buffer);
    }
    // The next read keeps a few for the reads to come and lets the rest go.
    ShmFrames::Frame* next = frames->take(kSide, kSide);
    ASSERT_NE(next, nullptr);
    EXPECT_LE(sharedMemoryInUse(), before + 3 * frameBytes);
    frames->giveBack(next);
    frames->close();
}
