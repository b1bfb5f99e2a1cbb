#pragma once
// Turns captured BGRx frames into the I420 frames the video encoders take, converting only what
// changed. It keeps the I420 frames it made and, for each, the area of the screen that changed since
// that frame was last written; a kept frame is written again only once nobody downstream holds it,
// and then only in that area. A small change on a large screen so costs a small conversion.
#include <gst/video/video.h>

#include <QRegion>
#include <QSize>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace corvane::rtc {

class I420Frames {
public:
    I420Frames() = default;
    ~I420Frames();
    I420Frames(const I420Frames&) = delete;
    I420Frames& operator=(const I420Frames&) = delete;

    // The frames are converted with the colour matrix a receiver assumes for sentSize (the size the
    // encoder is given, after any scaling), so the picture keeps its colours at every size.
    void setSentSize(QSize sentSize);

    // bgrx (described by info) as an I420 frame with the same timestamps, as a new reference; null
    // when it cannot be read. changed is what differs from the frame given before (none:
    // everything).
    GstBuffer* convert(GstBuffer* bgrx, const GstVideoInfo& info, const std::optional<QRegion>& changed);

    // What the frames convert() returns are; valid after its first success.
    const GstVideoInfo& info() const { return info_; }

private:
    struct Kept {
        GstBuffer* buffer = nullptr;
        QRegion stale;  // changed since the buffer was last written
    };

    GstVideoColorimetry sentColorimetry(QSize frame) const;
    void reset(QSize size);
    Kept& freeFrame();
    void convertArea(const GstVideoFrame& from, GstVideoFrame& to, const QRect& area);
    void freeConverters();

    GstVideoInfo info_{};
    QSize sentSize_;
    std::vector<Kept> kept_;
    std::map<std::pair<int, int>, GstVideoConverter*> converters_;
};

}  // namespace corvane::rtc
