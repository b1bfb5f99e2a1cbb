#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "rtc/cursor_overlay.h"

using corvane::rtc::CursorPicture;
using corvane::rtc::drawCursor;

namespace {

// A 4×3 BGRx frame of one grey, with a stride wider than its rows.
constexpr int kWidth = 4;
constexpr int kHeight = 3;
constexpr int kStride = 20;

std::vector<std::uint8_t> greyFrame() {
    std::vector<std::uint8_t> frame(kStride * kHeight, 0xEE);  // the padding stays 0xEE
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* pixel = &frame[y * kStride + x * 4];
            pixel[0] = pixel[1] = pixel[2] = 100;
            pixel[3] = 0;
        }
    }
    return frame;
}

std::array<int, 3> bgr(const std::vector<std::uint8_t>& frame, int x, int y) {
    const std::uint8_t* pixel = &frame[y * kStride + x * 4];
    return {pixel[0], pixel[1], pixel[2]};
}

}  // namespace

// A 2×2 cursor: opaque red, half-transparent (premultiplied) green, fully transparent, opaque white.
TEST(CursorOverlay, LaysThePremultipliedCursorOverTheFrameAndClipsIt) {
    const std::vector<std::uint32_t> pixels = {0xFFFF0000, 0x80008000, 0x00000000, 0xFFFFFFFF};
    const struct {
        const char* what;
        int left;
        int top;
        std::vector<std::pair<std::array<int, 2>, std::array<int, 3>>> expected;  // {x, y} → {b, g, r}
    } cases[] = {
        {"inside",
         1,
         1,
         {{{1, 1}, {0, 0, 255}},
          {{2, 1}, {50, 178, 50}},
          {{1, 2}, {100, 100, 100}},
          {{2, 2}, {255, 255, 255}},
          {{0, 0}, {100, 100, 100}}}},
        {"over the top left corner", -1, -1, {{{0, 0}, {255, 255, 255}}, {{1, 0}, {100, 100, 100}}}},
        {"over the bottom right corner", 3, 2, {{{3, 2}, {0, 0, 255}}, {{2, 2}, {100, 100, 100}}}},
        {"outside", 10, 10, {{{3, 2}, {100, 100, 100}}}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> frame = greyFrame();
        drawCursor(frame.data(), kWidth, kHeight, kStride, CursorPicture{c.left, c.top, 2, 2, pixels});
        for (const auto& [at, colour] : c.expected) {
            EXPECT_EQ(bgr(frame, at[0], at[1]), colour) << c.what << " at " << at[0] << "," << at[1];
        }
        for (int y = 0; y < kHeight; ++y) {
            EXPECT_EQ(frame[y * kStride + kWidth * 4], 0xEE) << c.what << ": wrote past the row";
        }
    }
}
