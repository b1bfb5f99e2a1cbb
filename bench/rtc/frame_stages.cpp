#include "frame_stages.h"

#include <gst/gst.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "rtc/gst_runtime.h"

namespace corvane::bench {

namespace {

std::mutex mutex;
std::map<std::string, std::vector<double>> stages;

void record(GstDebugCategory* category, GstDebugLevel, const gchar*, const gchar*, gint, GObject*,
            GstDebugMessage* message, gpointer) {
    if (std::string(gst_debug_category_get_name(category)) != "GST_TRACER") {
        return;
    }
    GstStructure* record = gst_structure_from_string(gst_debug_message_get(message), nullptr);
    if (record == nullptr) {
        return;
    }
    guint64 time = 0;
    const gchar* element = gst_structure_get_string(record, "element");
    if (gst_structure_has_name(record, "element-latency") && element != nullptr &&
        gst_structure_get_uint64(record, "time", &time)) {
        std::string kind(element);
        while (!kind.empty() && std::isdigit(static_cast<unsigned char>(kind.back()))) {
            kind.pop_back();
        }
        std::lock_guard lock(mutex);
        stages[kind].push_back(static_cast<double>(time) / 1e6);
    }
    gst_structure_free(record);
}

}  // namespace

void enableFrameStages() {
    setenv("GST_TRACERS", "latency(flags=element)", 1);
    setenv("GST_DEBUG", "GST_TRACER:7", 1);
    rtc::ensureGstreamer();
    gst_debug_remove_log_function(gst_debug_log_default);
    gst_debug_add_log_function(record, nullptr, nullptr);
}

std::map<std::string, std::vector<double>> takeFrameStages() {
    std::lock_guard lock(mutex);
    return std::exchange(stages, {});
}

}  // namespace corvane::bench
