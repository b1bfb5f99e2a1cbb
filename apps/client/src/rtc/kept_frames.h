#pragma once
// Turns video frames into frames of another format (the screen's BGRx into the encoders' I420, a
// decoder's I420 into the view's BGRx), converting only what changed. It keeps the frames it made
// and, for each, the area of the picture that changed since that frame was last written; a kept
// frame is written again only once nobody downstream holds it, and then only in that area. A small
// change of a large picture so costs a small conversion. A frame made while a slow consumer held the
// others goes again once it is not needed for a while.
#include <gst/video/video.h>

#include <QRegion>
#include <QSize>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace corvane::rtc {

class KeptFrames {
public:
    explicit KeptFrames(GstVideoFormat format) : format_(format) {}
    ~KeptFrames();
    KeptFrames(const KeptFrames&) = delete;
    KeptFrames& operator=(const KeptFrames&) = delete;

    // The colours the frames made are in; none: the format's own for their size.
    void setColours(std::optional<GstVideoColorimetry> colours);

    // frame (described by info) in this format with the same timestamps, as a new reference; null
    // when it cannot be read. changed is what differs from the frame given before (none:
    // everything).
    GstBuffer* convert(GstBuffer* frame, const GstVideoInfo& info, const std::optional<QRegion>& changed);

    // What the frames convert() returns are; valid after its first success.
    const GstVideoInfo& info() const { return info_; }

private:
    struct Kept {
        GstBuffer* buffer = nullptr;
        QRegion stale;                // changed since the buffer was last written
        std::uint64_t writtenAt = 0;  // the conversion that last wrote it
    };

    GstVideoInfo infoFor(const GstVideoInfo& from) const;
    void reset(const GstVideoInfo& info);
    // Held by nobody downstream, so it may be written.
    static bool unheld(const Kept& kept);
    Kept& freeFrame();
    // Lets go of frames beyond the two a steady consumer takes turns with that went unused a while.
    void letGoOfIdle();
    void convertArea(const GstVideoFrame& from, GstVideoFrame& to, const QRect& area);
    void freeConverters();

    const GstVideoFormat format_;
    std::optional<GstVideoColorimetry> colours_;
    GstVideoInfo info_{};
    GstVideoInfo from_{};  // what the converters were made for
    std::vector<Kept> kept_;
    std::uint64_t conversions_ = 0;
    std::map<std::pair<int, int>, GstVideoConverter*> converters_;
};

}  // namespace corvane::rtc
