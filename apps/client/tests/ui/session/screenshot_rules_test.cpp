// Screenshot rules by tables: which frames hold a picture, and that the PNG is the frame's own
// size.
#include "ui/session/screenshot_rules.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QImageReader>

using namespace corvane::ui;

namespace {

// n RGBA pixels, all transparent but the ones listed.
QByteArray pixels(int n, std::initializer_list<int> opaque) {
    QByteArray bytes(n * 4, '\0');
    for (int i : opaque) {
        bytes[i * 4 + 3] = char(0xff);
    }
    return bytes;
}

}  // namespace

TEST(ScreenshotRules, OnlyTheSampledAlphaCounts) {
    struct Case {
        const char* what;
        QByteArray rgba;
        bool visible;
    };
    const Case cases[] = {
        {"no bytes", {}, false},
        {"less than a pixel", QByteArray(3, '\xff'), false},
        {"first pixel", pixels(500, {0}), true},
        {"pixel 97", pixels(500, {97}), true},
        {"pixel 388", pixels(500, {388}), true},
        {"between the samples", pixels(500, {96, 98, 200}), false},
        {"the last pixel", pixels(500, {499}), true},
        {"all transparent", pixels(500, {}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasVisiblePixels(c.rgba), c.visible) << c.what;
    }
}

TEST(ScreenshotRules, ThePngIsTheFrameAtItsOwnSizeAndATransparentFrameGivesNone) {
    QImage frame(1920, 1080, QImage::Format_RGB32);
    frame.fill(QColor(20, 120, 200));
    const std::optional<QByteArray> png = framePng(frame);
    ASSERT_TRUE(png.has_value());
    QBuffer source;
    source.setData(*png);
    QImageReader reader(&source, "PNG");
    const QImage read = reader.read();
    EXPECT_EQ(read.size(), QSize(1920, 1080));
    EXPECT_EQ(read.pixelColor(960, 540), QColor(20, 120, 200));

    QImage clear(64, 48, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    EXPECT_FALSE(framePng(clear).has_value());
    EXPECT_FALSE(framePng(QImage()).has_value());
}
