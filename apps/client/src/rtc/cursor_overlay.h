#pragma once
// Draws the pointer into a captured frame: the X server keeps the cursor out of what a screen read
// returns, so a capture that shows the pointer lays the cursor's image over the frame itself.
#include <cstdint>
#include <vector>

namespace corvane::rtc {

// A cursor image as the X server gives it: premultiplied ARGB, one pixel per value, top left at
// (left, top) in the frame's coordinates.
struct CursorPicture {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// Lays cursor over the BGRx frame (stride in bytes); the parts outside the frame are left out.
void drawCursor(std::uint8_t* frame, int width, int height, int stride, const CursorPicture& cursor);

}  // namespace corvane::rtc
