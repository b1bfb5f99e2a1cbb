#include "rtc/changed_area.h"

#include <atomic>
#include <utility>

namespace corvane::rtc {

namespace {

constexpr const char* kInfoName = "changed-area";

void append(GValue* array, int value) {
    GValue item = G_VALUE_INIT;
    g_value_init(&item, G_TYPE_INT);
    g_value_set_int(&item, value);
    gst_value_array_append_and_take_value(array, &item);
}

std::optional<QRegion> rectanglesOf(const GstStructure* info) {
    const GValue* rectangles = gst_structure_get_value(info, "rectangles");
    if (rectangles == nullptr || !GST_VALUE_HOLDS_ARRAY(rectangles)) {
        return std::nullopt;
    }
    const guint size = gst_value_array_get_size(rectangles);
    if (size % 4 != 0 || size > 4 * kChangedRectangles) {
        return std::nullopt;
    }
    QRegion changed;
    for (guint i = 0; i < size; i += 4) {
        int values[4];
        for (guint j = 0; j < 4; ++j) {
            const GValue* value = gst_value_array_get_value(rectangles, i + j);
            if (!G_VALUE_HOLDS_INT(value)) {
                return std::nullopt;
            }
            values[j] = g_value_get_int(value);
        }
        changed += QRect(values[0], values[1], values[2], values[3]);
    }
    return changed;
}

}  // namespace

std::uint64_t newFrameSource() {
    static std::atomic<std::uint64_t> last = 0;
    return ++last;
}

GstStructure* changedAreaInfo(FrameMark mark, const std::optional<QRegion>& changed) {
    GstStructure* info = gst_structure_new(kInfoName, "source", G_TYPE_UINT64, guint64(mark.source), "frame",
                                           G_TYPE_UINT64, guint64(mark.frame), nullptr);
    if (!changed) {
        return info;
    }
    GValue rectangles = G_VALUE_INIT;
    gst_value_array_init(&rectangles, 4 * kChangedRectangles);
    const auto add = [&rectangles](const QRect& r) {
        for (int value : {r.x(), r.y(), r.width(), r.height()}) {
            append(&rectangles, value);
        }
    };
    if (changed->rectCount() > kChangedRectangles) {
        add(changed->boundingRect());
    } else {
        for (const QRect& r : *changed) {
            add(r);
        }
    }
    gst_structure_take_value(info, "rectangles", &rectangles);
    return info;
}

std::optional<QRegion> changedSince(GstSample* sample, FrameMark& last) {
    const FrameMark before = std::exchange(last, FrameMark{});
    const GstStructure* info = gst_sample_get_info(sample);
    guint64 source = 0;
    guint64 frame = 0;
    if (info == nullptr || !gst_structure_has_name(info, kInfoName) ||
        !gst_structure_get_uint64(info, "source", &source) ||
        !gst_structure_get_uint64(info, "frame", &frame)) {
        return std::nullopt;
    }
    last = FrameMark{source, frame};
    if (before.source == 0 || before != FrameMark{source, frame - 1}) {
        return std::nullopt;
    }
    return rectanglesOf(info);
}

}  // namespace corvane::rtc
