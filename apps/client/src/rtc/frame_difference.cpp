#include "rtc/frame_difference.h"

#include <cstring>

namespace corvane::rtc {

namespace {

// The first component stored in plane: it gives the plane's subsampling and pixel size.
guint componentOf(const GstVideoFormatInfo* format, guint plane) {
    guint component = 0;
    while (component + 1 < GST_VIDEO_FORMAT_INFO_N_COMPONENTS(format) &&
           GST_VIDEO_FORMAT_INFO_PLANE(format, component) != plane) {
        ++component;
    }
    return component;
}

}  // namespace

bool FrameDifference::knows(const GstVideoInfo& info) const {
    return info_.finfo != nullptr && GST_VIDEO_INFO_FORMAT(&info_) == GST_VIDEO_INFO_FORMAT(&info) &&
           GST_VIDEO_INFO_WIDTH(&info_) == GST_VIDEO_INFO_WIDTH(&info) &&
           GST_VIDEO_INFO_HEIGHT(&info_) == GST_VIDEO_INFO_HEIGHT(&info);
}

std::optional<QRegion> FrameDifference::changed(const GstVideoFrame& frame) {
    const GstVideoInfo& info = frame.info;
    const GstVideoFormatInfo* format = info.finfo;
    const int width = GST_VIDEO_INFO_WIDTH(&info);
    const int height = GST_VIDEO_INFO_HEIGHT(&info);
    const bool known = knows(info);
    const guint planes = GST_VIDEO_INFO_N_PLANES(&info);
    if (!known) {
        info_ = info;
        planes_.assign(planes, {});
    }
    const int columns = (width + kBlock - 1) / kBlock;
    const int rows = (height + kBlock - 1) / kBlock;
    std::vector<bool> differs(static_cast<std::size_t>(columns) * rows, false);
    for (guint plane = 0; plane < planes; ++plane) {
        const guint component = componentOf(format, plane);
        const int planeWidth = GST_VIDEO_FORMAT_INFO_SCALE_WIDTH(format, component, width);
        const int planeHeight = GST_VIDEO_FORMAT_INFO_SCALE_HEIGHT(format, component, height);
        const int pixel = GST_VIDEO_FORMAT_INFO_PSTRIDE(format, component);
        const std::size_t rowBytes = static_cast<std::size_t>(planeWidth) * pixel;
        const int blockRows = GST_VIDEO_FORMAT_INFO_SCALE_HEIGHT(format, component, kBlock);
        const std::size_t blockBytes =
            static_cast<std::size_t>(GST_VIDEO_FORMAT_INFO_SCALE_WIDTH(format, component, kBlock)) * pixel;
        std::vector<std::uint8_t>& copy = planes_[plane];
        const auto* data = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, plane));
        const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, plane);
        if (!known) {
            copy.resize(rowBytes * planeHeight);
        }
        for (int y = 0; y < planeHeight; ++y) {
            const std::uint8_t* now = data + static_cast<std::ptrdiff_t>(y) * stride;
            std::uint8_t* before = copy.data() + rowBytes * y;
            if (known && std::memcmp(now, before, rowBytes) == 0) {
                continue;
            }
            if (known) {
                for (int column = 0; column < columns; ++column) {
                    const std::size_t at = blockBytes * column;
                    if (at >= rowBytes) {
                        break;
                    }
                    const std::size_t bytes = std::min(blockBytes, rowBytes - at);
                    if (std::memcmp(now + at, before + at, bytes) != 0) {
                        differs[static_cast<std::size_t>(y / blockRows) * columns + column] = true;
                    }
                }
            }
            std::memcpy(before, now, rowBytes);
        }
    }
    if (!known) {
        return std::nullopt;
    }
    QRegion changed;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns;) {
            if (!differs[static_cast<std::size_t>(row) * columns + column]) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns && differs[static_cast<std::size_t>(row) * columns + column]) {
                ++column;
            }
            changed += QRect(first * kBlock, row * kBlock, (column - first) * kBlock, kBlock) &
                       QRect(0, 0, width, height);
        }
    }
    return changed;
}

}  // namespace corvane::rtc
