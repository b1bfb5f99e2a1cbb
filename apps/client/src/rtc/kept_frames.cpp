#include "rtc/kept_frames.h"

#include "rtc/gst_runtime.h"

namespace corvane::rtc {

namespace {

// Frames in flight at once: one waiting, one in use (an encoder's input, a view's picture), one
// being written. More are made only while a slow consumer holds on to them, and those are not kept.
constexpr std::size_t kKeptFrames = 3;
// A consumer that keeps up takes turns with two frames; the third is made while it falls behind
// and goes once it was not needed for this many conversions in a row (seconds of a moving
// picture), so what a busy spell took comes back after it.
constexpr std::size_t kTurnTaking = 2;
constexpr std::uint64_t kIdleConversions = 150;
// Changed areas are converted in blocks of this many pixels square, so that the same few sizes
// come back (one converter each) and the chroma of a block never straddles the area's edge.
constexpr int kBlock = 16;
// Converters kept for different area sizes; when more are needed, the old ones go.
constexpr std::size_t kConverters = 16;
// Areas from this many pixels on are converted with the codec threads.
constexpr qint64 kLargeArea = 640 * 360;

QRect blockAligned(const QRect& area, QSize frame) {
    const int left = area.left() / kBlock * kBlock;
    const int top = area.top() / kBlock * kBlock;
    const int right = std::min(frame.width(), (area.x() + area.width() + kBlock - 1) / kBlock * kBlock);
    const int bottom = std::min(frame.height(), (area.y() + area.height() + kBlock - 1) / kBlock * kBlock);
    return QRect(left, top, right - left, bottom - top);
}

// area of frame as a frame of its own over the same memory.
GstVideoFrame partOf(const GstVideoFrame& frame, const QRect& area) {
    GstVideoFrame part = frame;
    const GstVideoFormatInfo* format = frame.info.finfo;
    gst_video_info_set_format(&part.info, GST_VIDEO_INFO_FORMAT(&frame.info), area.width(), area.height());
    part.info.colorimetry = frame.info.colorimetry;
    for (guint plane = 0; plane < GST_VIDEO_INFO_N_PLANES(&frame.info); ++plane) {
        part.info.stride[plane] = frame.info.stride[plane];
        // The first component stored in this plane gives its subsampling and pixel size.
        guint component = 0;
        while (GST_VIDEO_FORMAT_INFO_PLANE(format, component) != plane) {
            ++component;
        }
        const int x = GST_VIDEO_FORMAT_INFO_SCALE_WIDTH(format, component, area.x());
        const int y = GST_VIDEO_FORMAT_INFO_SCALE_HEIGHT(format, component, area.y());
        part.data[plane] = static_cast<guint8*>(frame.data[plane]) +
                           static_cast<std::ptrdiff_t>(y) * frame.info.stride[plane] +
                           static_cast<std::ptrdiff_t>(x) * GST_VIDEO_FORMAT_INFO_PSTRIDE(format, component);
    }
    return part;
}

}  // namespace

KeptFrames::~KeptFrames() {
    reset(GstVideoInfo{});
}

void KeptFrames::setColours(std::optional<GstVideoColorimetry> colours) {
    colours_ = colours;
}

GstVideoInfo KeptFrames::infoFor(const GstVideoInfo& from) const {
    GstVideoInfo info;
    gst_video_info_set_format(&info, format_, GST_VIDEO_INFO_WIDTH(&from), GST_VIDEO_INFO_HEIGHT(&from));
    if (colours_) {
        info.colorimetry = *colours_;
    }
    return info;
}

void KeptFrames::reset(const GstVideoInfo& info) {
    for (Kept& kept : kept_) {
        gst_buffer_unref(kept.buffer);
    }
    kept_.clear();
    freeConverters();
    info_ = info;
}

void KeptFrames::freeConverters() {
    for (auto& [size, converter] : converters_) {
        gst_video_converter_free(converter);
    }
    converters_.clear();
}

bool KeptFrames::unheld(const Kept& kept) {
    return GST_MINI_OBJECT_REFCOUNT_VALUE(kept.buffer) == 1 && gst_buffer_is_all_memory_writable(kept.buffer);
}

KeptFrames::Kept& KeptFrames::freeFrame() {
    for (Kept& kept : kept_) {
        if (unheld(kept)) {
            return kept;
        }
    }
    if (kept_.size() >= kKeptFrames) {
        gst_buffer_unref(kept_.front().buffer);  // lives on with its holder
        kept_.erase(kept_.begin());
    }
    Kept fresh{gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&info_), nullptr),
               QRegion(0, 0, GST_VIDEO_INFO_WIDTH(&info_), GST_VIDEO_INFO_HEIGHT(&info_)), conversions_};
    return kept_.emplace_back(fresh);
}

void KeptFrames::letGoOfIdle() {
    for (auto it = kept_.begin(); it != kept_.end() && kept_.size() > kTurnTaking;) {
        if (conversions_ - it->writtenAt > kIdleConversions && unheld(*it)) {
            gst_buffer_unref(it->buffer);
            it = kept_.erase(it);
        } else {
            ++it;
        }
    }
}

void KeptFrames::convertArea(const GstVideoFrame& from, GstVideoFrame& to, const QRect& area) {
    GstVideoFrame source = partOf(from, area);
    GstVideoFrame target = partOf(to, area);
    const auto key = std::make_pair(area.width(), area.height());
    auto found = converters_.find(key);
    if (found == converters_.end()) {
        if (converters_.size() >= kConverters) {
            freeConverters();
        }
        const bool large = qint64(area.width()) * area.height() >= kLargeArea;
        GstVideoConverter* made = gst_video_converter_new(
            &source.info, &target.info,
            gst_structure_new("options", GST_VIDEO_CONVERTER_OPT_DITHER_METHOD, GST_TYPE_VIDEO_DITHER_METHOD,
                              GST_VIDEO_DITHER_NONE, GST_VIDEO_CONVERTER_OPT_THREADS, G_TYPE_UINT,
                              guint(large ? codecThreads() : 1), nullptr));
        if (made == nullptr) {
            return;
        }
        found = converters_.emplace(key, made).first;
    }
    GstVideoConverter* converter = found->second;
    gst_video_converter_frame(converter, &source, &target);
}

GstBuffer* KeptFrames::convert(GstBuffer* frame, const GstVideoInfo& info,
                               const std::optional<QRegion>& changed) {
    const int width = GST_VIDEO_INFO_WIDTH(&info);
    const int height = GST_VIDEO_INFO_HEIGHT(&info);
    const QRect whole(0, 0, width, height);
    const GstVideoInfo made = infoFor(info);
    if (info_.finfo == nullptr || !gst_video_info_is_equal(&info_, &made) ||
        !gst_video_info_is_equal(&from_, &info)) {
        reset(made);
        from_ = info;
    }
    const QRegion area = changed ? (*changed & whole) : QRegion(whole);
    for (Kept& kept : kept_) {
        kept.stale += area;
    }
    ++conversions_;
    letGoOfIdle();
    Kept& target = freeFrame();
    target.writtenAt = conversions_;
    GstVideoFrame from;
    if (!gst_video_frame_map(&from, &info, frame, GST_MAP_READ)) {
        return nullptr;
    }
    GstVideoFrame to;
    if (!gst_video_frame_map(&to, &info_, target.buffer, GST_MAP_WRITE)) {
        gst_video_frame_unmap(&from);
        return nullptr;
    }
    QRegion blocks;
    for (const QRect& r : target.stale) {
        blocks += blockAligned(r, whole.size());
    }
    for (const QRect& r : blocks) {
        convertArea(from, to, r);
    }
    gst_video_frame_unmap(&to);
    gst_video_frame_unmap(&from);
    target.stale = QRegion();
    gst_buffer_copy_into(target.buffer, frame, GST_BUFFER_COPY_TIMESTAMPS, 0, -1);
    return gst_buffer_ref(target.buffer);
}

}  // namespace corvane::rtc
