// Converting only what changed: the capture's changed areas as samples carry them, the blocks in
// which a decoded picture differs from the one before, and the frames kept in another format (the
// encoders' I420, the view's BGRx), each of which must show the whole current picture, as a
// conversion of all of it would.
#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "rtc/changed_area.h"
#include "rtc/frame_difference.h"
#include "rtc/gst_runtime.h"
#include "rtc/kept_frames.h"

using namespace corvane::rtc;

namespace {

GstSample* sampleWith(GstStructure* info) {
    GstBuffer* buffer = gst_buffer_new();
    GstSample* sample = gst_sample_new(buffer, nullptr, nullptr, info);
    gst_buffer_unref(buffer);
    return sample;
}

std::optional<QRegion> changedIn(GstStructure* info, FrameMark& last) {
    GstSample* sample = sampleWith(info);
    auto changed = changedSince(sample, last);
    gst_sample_unref(sample);
    return changed;
}

// A desktop-like BGRx picture: a gradient with some text-like strokes, changed in `patches` to the
// given shades.
struct Picture {
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    GstVideoInfo info;
    std::vector<guint8> pixels = std::vector<guint8>(kWidth * kHeight * 4);

    Picture() {
        gst_video_info_set_format(&info, GST_VIDEO_FORMAT_BGRx, kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool stroke = (x / 3 + y / 5) % 7 == 0;
                set(x, y, stroke ? 20 : 200 - y / 2, stroke ? 20 : 60 + x / 2, stroke ? 20 : (x * y) % 256);
            }
        }
    }
    void set(int x, int y, int r, int g, int b) {
        guint8* pixel = &pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4];
        pixel[0] = static_cast<guint8>(b);
        pixel[1] = static_cast<guint8>(g);
        pixel[2] = static_cast<guint8>(r);
        pixel[3] = 0;
    }
    void fill(const QRect& area, int r, int g, int b) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                set(x, y, r, g, b);
            }
        }
    }
    GstBuffer* buffer() const {
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, pixels.size(), nullptr);
        gst_buffer_fill(buffer, 0, pixels.data(), pixels.size());
        return buffer;
    }
};

std::vector<guint8> bytesOf(GstBuffer* buffer) {
    std::vector<guint8> bytes(gst_buffer_get_size(buffer));
    gst_buffer_extract(buffer, 0, bytes.data(), bytes.size());
    return bytes;
}

// The picture in format, converted whole by a converter that keeps nothing.
GstBuffer* wholeIn(GstVideoFormat format, const Picture& picture) {
    KeptFrames fresh(format);
    GstBuffer* source = picture.buffer();
    GstBuffer* converted = fresh.convert(source, picture.info, std::nullopt);
    gst_buffer_unref(source);
    return converted;
}

std::vector<guint8> wholeConversion(GstVideoFormat format, const Picture& picture) {
    GstBuffer* converted = wholeIn(format, picture);
    auto bytes = bytesOf(converted);
    gst_buffer_unref(converted);
    return bytes;
}

GstVideoInfo infoOf(GstVideoFormat format, QSize size) {
    GstVideoInfo info;
    gst_video_info_set_format(&info, format, size.width(), size.height());
    return info;
}

// The largest difference between two conversions of one picture.
int largestDifference(const std::vector<guint8>& a, const std::vector<guint8>& b) {
    int largest = a.size() == b.size() ? 0 : 255;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    }
    return largest;
}

class KeptFramesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureGstreamer(); }
};
using ChangedAreaTest = KeptFramesTest;
using FrameDifferenceTest = KeptFramesTest;

}  // namespace

TEST_F(ChangedAreaTest, ASampleSaysWhatChangedOnlyRightAfterTheFrameSeenBefore) {
    const QRegion two = QRegion(10, 10, 20, 20) + QRegion(100, 50, 8, 8);
    struct Case {
        std::string name;
        FrameMark last;
        FrameMark mark;
        std::optional<QRegion> sent;
        std::optional<QRegion> seen;
    };
    const std::vector<Case> cases = {
        {"the next frame of the same capture", {7, 41}, {7, 42}, two, two},
        {"nothing changed but the cursor's place", {7, 41}, {7, 42}, QRegion(), QRegion()},
        {"a frame missed in between", {7, 40}, {7, 42}, two, std::nullopt},
        {"another capture", {6, 41}, {7, 42}, two, std::nullopt},
        {"the first frame seen", {}, {7, 1}, two, std::nullopt},
        {"a frame that changed everywhere", {7, 41}, {7, 42}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameMark last = c.last;
        EXPECT_EQ(changedIn(changedAreaInfo(c.mark, c.sent), last), c.seen);
        EXPECT_EQ(last, c.mark);
    }
    FrameMark last{7, 41};
    EXPECT_EQ(changedIn(nullptr, last), std::nullopt) << "a sample without its capture's word";
    EXPECT_EQ(last, FrameMark{});
}

TEST_F(ChangedAreaTest, ManyRectanglesTravelAsTheOneAroundThem) {
    QRegion scattered;
    for (int i = 0; i <= kChangedRectangles; ++i) {
        scattered += QRect(i * 20, i * 10, 4, 4);
    }
    FrameMark last{3, 1};
    EXPECT_EQ(changedIn(changedAreaInfo({3, 2}, scattered), last), QRegion(scattered.boundingRect()));
}

// Frames converted one after another, each told only what changed since the one before, match a
// conversion of the whole picture, however the kept frames were held in between.
TEST_F(KeptFramesTest, EveryFrameShowsTheWholeCurrentPicture) {
    struct Change {
        QRect area;
        int shade;
        bool held;  // the frame handed on is held (by an encoder) until the end
    };
    struct Case {
        std::string name;
        std::vector<Change> changes;
    };
    const std::vector<Case> cases = {
        {"small changes one after another", {{{40, 40, 30, 20}, 250, false}, {{200, 100, 8, 8}, 10, false}}},
        {"a change off the blocks' grid, at the edges",
         {{{0, 0, 5, 3}, 30, false}, {{317, 237, 3, 3}, 90, false}, {{153, 77, 33, 1}, 140, false}}},
        {"a frame held while others change: written again, it catches up on all of them",
         {{{16, 16, 16, 16}, 250, true},
          {{100, 16, 16, 16}, 0, false},
          {{16, 100, 16, 16}, 120, false},
          {{100, 100, 16, 16}, 60, false},
          {{200, 200, 16, 16}, 180, false}}},
        {"every kept frame held: more are made",
         {{{0, 0, 64, 64}, 10, true},
          {{64, 0, 64, 64}, 20, true},
          {{0, 64, 64, 64}, 30, true},
          {{64, 64, 64, 64}, 40, true},
          {{128, 0, 64, 64}, 50, false},
          {{128, 64, 64, 64}, 60, false}}},
    };
    // The screen's BGRx into the encoders' I420, and a decoded I420 picture into the view's BGRx.
    for (const bool toI420 : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + (toI420 ? " (to I420)" : " (to BGRx)"));
            const GstVideoFormat format = toI420 ? GST_VIDEO_FORMAT_I420 : GST_VIDEO_FORMAT_BGRx;
            KeptFrames frames(format);
            Picture picture;
            std::vector<GstBuffer*> held;
            const auto convert = [&](const std::optional<QRegion>& changed) {
                if (toI420) {
                    GstBuffer* source = picture.buffer();
                    GstBuffer* converted = frames.convert(source, picture.info, changed);
                    gst_buffer_unref(source);
                    return converted;
                }
                GstBuffer* decoded = wholeIn(GST_VIDEO_FORMAT_I420, picture);
                const GstVideoInfo info =
                    infoOf(GST_VIDEO_FORMAT_I420, QSize(Picture::kWidth, Picture::kHeight));
                GstBuffer* converted = frames.convert(decoded, info, changed);
                gst_buffer_unref(decoded);
                return converted;
            };
            // What a whole conversion gives, the same way.
            const auto whole = [&] {
                if (toI420) {
                    return wholeConversion(format, picture);
                }
                KeptFrames fresh(GST_VIDEO_FORMAT_BGRx);
                GstBuffer* decoded = wholeIn(GST_VIDEO_FORMAT_I420, picture);
                const GstVideoInfo info =
                    infoOf(GST_VIDEO_FORMAT_I420, QSize(Picture::kWidth, Picture::kHeight));
                GstBuffer* converted = fresh.convert(decoded, info, std::nullopt);
                auto bytes = bytesOf(converted);
                gst_buffer_unref(converted);
                gst_buffer_unref(decoded);
                return bytes;
            };
            gst_buffer_unref(convert(std::nullopt));
            for (std::size_t i = 0; i < c.changes.size(); ++i) {
                const Change& change = c.changes[i];
                picture.fill(change.area, change.shade, 255 - change.shade, change.shade / 2);
                GstBuffer* converted = convert(QRegion(change.area));
                ASSERT_NE(converted, nullptr);
                EXPECT_LE(largestDifference(bytesOf(converted), whole()), 1) << "change " << i;
                if (change.held) {
                    held.push_back(converted);
                } else {
                    gst_buffer_unref(converted);
                }
            }
            for (GstBuffer* buffer : held) {
                gst_buffer_unref(buffer);
            }
        }
    }
}

// A frame an encoder still holds keeps the picture it was handed on with.
TEST_F(KeptFramesTest, AHeldFrameIsNeverWrittenAgain) {
    struct Case {
        const char* holder;
        bool shared;  // held as a copy over the same memory, not as the frame itself
    };
    // An encoder holds the frame itself; a view holds the copy its tap handed on, with the
    // picture's own clock time, over the frame's memory.
    for (const Case c : {Case{"the encoder", false}, Case{"the view", true}}) {
        SCOPED_TRACE(c.holder);
        KeptFrames frames(GST_VIDEO_FORMAT_I420);
        Picture picture;
        GstBuffer* source = picture.buffer();
        GstBuffer* first = frames.convert(source, picture.info, std::nullopt);
        gst_buffer_unref(source);
        if (c.shared) {
            GstBuffer* copy = gst_buffer_copy(first);
            gst_buffer_unref(first);
            first = copy;
        }
        const auto before = bytesOf(first);
        for (int shade : {0, 90, 180, 255}) {
            picture.fill(QRect(0, 0, 160, 120), shade, shade, shade);
            source = picture.buffer();
            gst_buffer_unref(frames.convert(source, picture.info, QRegion(0, 0, 160, 120)));
            gst_buffer_unref(source);
        }
        EXPECT_EQ(bytesOf(first), before);
        gst_buffer_unref(first);
    }
}

// A view that falls behind holds two frames, and a third is made; once it keeps up again, two
// frames take turns and the third, 8 MiB of a large picture, goes after a while instead of staying
// for the rest of the session. A consumer that goes on holding two keeps all three, made once.
TEST_F(KeptFramesTest, AFrameMadeWhileTheConsumerWasBehindGoesOnceItKeepsUp) {
    Picture picture;
    const auto convert = [&picture](KeptFrames& frames, int shade) {
        picture.fill(QRect(0, 0, 16, 16), shade, shade, shade);
        GstBuffer* source = picture.buffer();
        GstBuffer* converted = frames.convert(source, picture.info, QRegion(0, 0, 16, 16));
        gst_buffer_unref(source);
        return converted;
    };
    for (const int held : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "the consumer holds " << held << " after the busy spell");
        bool thirdGone = false;  // outlives the frames, whose end may let go of the third
        KeptFrames frames(GST_VIDEO_FORMAT_BGRx);
        // The busy spell: three frames held at once.
        std::vector<GstBuffer*> holding{convert(frames, 1), convert(frames, 2), convert(frames, 3)};
        gst_mini_object_weak_ref(
            GST_MINI_OBJECT(holding.back()),
            [](gpointer gone, GstMiniObject*) { *static_cast<bool*>(gone) = true; }, &thirdGone);
        const std::set<GstBuffer*> made(holding.begin(), holding.end());
        std::set<GstBuffer*> written;
        for (int i = 0; i < 400; ++i) {
            while (holding.size() > static_cast<std::size_t>(held)) {
                gst_buffer_unref(holding.front());
                holding.erase(holding.begin());
            }
            holding.push_back(convert(frames, i % 200));
            written.insert(holding.back());
        }
        EXPECT_EQ(thirdGone, held == 1);
        if (held == 2) {
            EXPECT_EQ(written, made) << "frames made again";
        }
        for (GstBuffer* buffer : holding) {
            gst_buffer_unref(buffer);
        }
    }
}

// Frames made in other colours than before are converted whole again.
TEST_F(KeptFramesTest, NewColoursConvertTheWholePictureAgain) {
    KeptFrames frames(GST_VIDEO_FORMAT_I420);
    Picture picture;
    for (const GstVideoColorimetry colours : {infoOf(GST_VIDEO_FORMAT_I420, QSize(1920, 1080)).colorimetry,
                                              infoOf(GST_VIDEO_FORMAT_I420, QSize(640, 360)).colorimetry}) {
        SCOPED_TRACE(colours.matrix);
        frames.setColours(colours);
        GstBuffer* source = picture.buffer();
        GstBuffer* converted = frames.convert(source, picture.info, QRegion());
        gst_buffer_unref(source);
        EXPECT_EQ(frames.info().colorimetry.matrix, colours.matrix);
        KeptFrames fresh(GST_VIDEO_FORMAT_I420);
        fresh.setColours(colours);
        source = picture.buffer();
        GstBuffer* whole = fresh.convert(source, picture.info, std::nullopt);
        gst_buffer_unref(source);
        EXPECT_EQ(bytesOf(converted), bytesOf(whole));
        gst_buffer_unref(whole);
        gst_buffer_unref(converted);
    }
}

// Decoded pictures compared with the one before: the blocks that differ in any plane.
TEST_F(FrameDifferenceTest, FindsTheBlocksThatDiffer) {
    constexpr int kB = FrameDifference::kBlock;
    struct Case {
        std::string name;
        std::vector<QRect> changes;  // painted into the picture before, one after another
        QRegion seen;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, QRegion()},
        {"one pixel", {{17, 33, 1, 1}}, QRegion(kB, 2 * kB, kB, kB)},
        {"across blocks", {{10, 10, 10, 10}}, QRegion(0, 0, 2 * kB, 2 * kB)},
        {"at the picture's edge",
         {{Picture::kWidth - 1, Picture::kHeight - 1, 1, 1}},
         QRegion(Picture::kWidth - kB, Picture::kHeight - kB, kB, kB)},
        {"two places", {{0, 0, 1, 1}, {200, 100, 20, 1}}, QRegion(0, 0, kB, kB) + QRegion(192, 96, 32, kB)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameDifference difference;
        Picture picture;
        const auto next = [&] {
            GstBuffer* decoded = wholeIn(GST_VIDEO_FORMAT_I420, picture);
            GstVideoInfo info = infoOf(GST_VIDEO_FORMAT_I420, QSize(Picture::kWidth, Picture::kHeight));
            GstVideoFrame frame;
            EXPECT_TRUE(gst_video_frame_map(&frame, &info, decoded, GST_MAP_READ));
            auto changed = difference.changed(frame);
            gst_video_frame_unmap(&frame);
            gst_buffer_unref(decoded);
            return changed;
        };
        EXPECT_EQ(next(), std::nullopt) << "the first picture";
        for (const QRect& change : c.changes) {
            picture.fill(change, 255, 0, 255);
        }
        EXPECT_EQ(next(), c.seen);
        EXPECT_EQ(next(), QRegion()) << "the same picture again";
    }
}

// A change of colour alone shows only in the chroma planes.
TEST_F(FrameDifferenceTest, SeesAChangeOfColourAlone) {
    FrameDifference difference;
    GstVideoInfo info = infoOf(GST_VIDEO_FORMAT_I420, QSize(64, 64));
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&info), nullptr);
    gst_buffer_memset(buffer, 0, 128, GST_VIDEO_INFO_SIZE(&info));
    GstVideoFrame frame;
    ASSERT_TRUE(gst_video_frame_map(&frame, &info, buffer, GST_MAP_WRITE));
    EXPECT_EQ(difference.changed(frame), std::nullopt);
    static_cast<guint8*>(
        GST_VIDEO_FRAME_PLANE_DATA(&frame, 2))[GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 2) * 20 + 20] = 0;
    EXPECT_EQ(difference.changed(frame), QRegion(32, 32, 16, 16));
    gst_video_frame_unmap(&frame);
    gst_buffer_unref(buffer);
}

// A decoder may hand on its own pictures, laid out as a video meta says (rows longer than the
// picture, planes apart): they compare and convert as the same picture laid out as the caps say.
TEST_F(KeptFramesTest, ADecodersOwnLayoutReadsAsThePicture) {
    const GstVideoInfo info = infoOf(GST_VIDEO_FORMAT_I420, QSize(Picture::kWidth, Picture::kHeight));
    // The tight picture in longer rows, each plane after a gap.
    const auto decoderLayout = [&](GstBuffer* tight) {
        constexpr int kExtraRow = 64;
        constexpr gsize kGap = 4096;
        gsize offsets[GST_VIDEO_MAX_PLANES] = {};
        gint strides[GST_VIDEO_MAX_PLANES] = {};
        gsize size = 0;
        for (guint plane = 0; plane < GST_VIDEO_INFO_N_PLANES(&info); ++plane) {
            offsets[plane] = size + kGap;
            strides[plane] = GST_VIDEO_INFO_PLANE_STRIDE(&info, plane) + kExtraRow;
            size = offsets[plane] + gsize(strides[plane]) * GST_VIDEO_INFO_COMP_HEIGHT(&info, plane);
        }
        GstBuffer* laid = gst_buffer_new_allocate(nullptr, size, nullptr);
        gst_buffer_memset(laid, 0, 0x55, size);
        GstVideoFrame from;
        EXPECT_TRUE(gst_video_frame_map(&from, &info, tight, GST_MAP_READ));
        GstMapInfo to;
        EXPECT_TRUE(gst_buffer_map(laid, &to, GST_MAP_WRITE));
        for (guint plane = 0; plane < GST_VIDEO_INFO_N_PLANES(&info); ++plane) {
            for (int y = 0; y < GST_VIDEO_INFO_COMP_HEIGHT(&info, plane); ++y) {
                std::memcpy(to.data + offsets[plane] + gsize(strides[plane]) * y,
                            static_cast<const guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&from, plane)) +
                                gsize(GST_VIDEO_FRAME_PLANE_STRIDE(&from, plane)) * y,
                            GST_VIDEO_INFO_COMP_WIDTH(&info, plane));
            }
        }
        gst_buffer_unmap(laid, &to);
        gst_video_frame_unmap(&from);
        gst_buffer_add_video_meta_full(laid, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_FORMAT_I420,
                                       Picture::kWidth, Picture::kHeight, GST_VIDEO_INFO_N_PLANES(&info),
                                       offsets, strides);
        return laid;
    };
    Picture picture;
    FrameDifference difference;
    KeptFrames frames(GST_VIDEO_FORMAT_BGRx);
    const auto next = [&](std::optional<QRegion> wanted) {
        GstBuffer* tight = wholeIn(GST_VIDEO_FORMAT_I420, picture);
        GstBuffer* decoded = decoderLayout(tight);
        GstVideoFrame frame;
        ASSERT_TRUE(gst_video_frame_map(&frame, &info, decoded, GST_MAP_READ));
        const std::optional<QRegion> changed = difference.changed(frame);
        gst_video_frame_unmap(&frame);
        EXPECT_EQ(changed, wanted);
        GstBuffer* converted = frames.convert(decoded, info, changed);
        ASSERT_NE(converted, nullptr);
        KeptFrames fresh(GST_VIDEO_FORMAT_BGRx);
        GstBuffer* whole = fresh.convert(tight, info, std::nullopt);
        EXPECT_LE(largestDifference(bytesOf(converted), bytesOf(whole)), 1);
        for (GstBuffer* buffer : {whole, converted, decoded, tight}) {
            gst_buffer_unref(buffer);
        }
    };
    next(std::nullopt);
    picture.fill(QRect(40, 40, 20, 8), 255, 0, 255);
    next(QRegion(32, 32, 32, 16));
    next(QRegion());
}
