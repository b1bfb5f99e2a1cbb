#pragma once
// Which blocks of a decoded picture differ from the picture before it. A decoder hands on whole
// pictures even when a small part of the screen changed; comparing each with a copy of the one
// before costs a read of the picture, much less than converting all of it for the view. Keeps that
// copy, written again only where the picture changed.
#include <gst/video/video.h>

#include <QRegion>
#include <cstdint>
#include <optional>
#include <vector>

namespace corvane::rtc {

class FrameDifference {
public:
    // Blocks are this many pixels square (of the picture's full size).
    static constexpr int kBlock = 16;

    // The blocks of frame that differ from the frame given before, as pixels of the picture; none
    // for the first frame and after a change of format or size.
    std::optional<QRegion> changed(const GstVideoFrame& frame);
    // Whether a frame of info would be compared: the frame before was of the same format and size.
    bool knows(const GstVideoInfo& info) const;

private:
    GstVideoInfo info_{};
    std::vector<std::vector<std::uint8_t>> planes_;  // the last frame, rows without padding
};

}  // namespace corvane::rtc
