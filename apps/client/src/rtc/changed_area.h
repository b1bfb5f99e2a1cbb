#pragma once
// Which part of a captured frame differs from the frame its capture handed on just before. The
// screen reader knows it from the X server's change reports and puts it into the sample's info, with
// the frame's number; whoever keeps a converted copy of the picture then redoes only that part. A
// sample that does not say, or that does not follow the last one seen, changed everywhere.
#include <gst/gst.h>

#include <QRegion>
#include <cstdint>
#include <optional>

namespace corvane::rtc {

// More rectangles than this are handed on as the one rectangle around them all.
inline constexpr int kChangedRectangles = 32;

// One frame of one capture.
struct FrameMark {
    std::uint64_t source = 0;  // 0: none
    std::uint64_t frame = 0;
    bool operator==(const FrameMark&) const = default;
};

// A number for a new capture, unique in the process.
std::uint64_t newFrameSource();

// A sample's info for frame mark, which differs from the frame before it in changed (frame pixels)
// or, without changed, everywhere. The caller owns it.
GstStructure* changedAreaInfo(FrameMark mark, const std::optional<QRegion>& changed);

// What changed in sample's frame since the frame last names; none when that is not known (the
// sample does not say, or comes from another capture, or frames were missed in between). last
// becomes the sample's mark.
std::optional<QRegion> changedSince(GstSample* sample, FrameMark& last);

}  // namespace corvane::rtc
