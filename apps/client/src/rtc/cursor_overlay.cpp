#include "rtc/cursor_overlay.h"

#include <algorithm>

namespace corvane::rtc {

void drawCursor(std::uint8_t* frame, int width, int height, int stride, const CursorPicture& cursor) {
    if (cursor.argb.size() < static_cast<std::size_t>(cursor.width) * cursor.height) {
        return;
    }
    const int top = std::max(0, cursor.top);
    const int bottom = std::min(height, cursor.top + cursor.height);
    const int left = std::max(0, cursor.left);
    const int right = std::min(width, cursor.left + cursor.width);
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* pixel = frame + static_cast<std::ptrdiff_t>(y) * stride + left * 4;
        const std::uint32_t* source = cursor.argb.data() +
                                      static_cast<std::size_t>(y - cursor.top) * cursor.width +
                                      (left - cursor.left);
        for (int x = left; x < right; ++x, pixel += 4, ++source) {
            const std::uint32_t value = *source;
            const std::uint32_t keep = 255 - (value >> 24);
            // Premultiplied: the cursor's colour plus what shows through it.
            for (int channel = 0; channel < 3; ++channel) {
                const std::uint32_t colour = (value >> (8 * channel)) & 0xFF;
                pixel[channel] = static_cast<std::uint8_t>(
                    std::min<std::uint32_t>(255, colour + (pixel[channel] * keep + 127) / 255));
            }
        }
    }
}

}  // namespace corvane::rtc
