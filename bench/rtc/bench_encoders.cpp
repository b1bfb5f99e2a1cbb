// The screen's video encoder next to the real-time encoders it could be swapped for, all from the
// system's GStreamer plugins: VP8 as the video sender sets it up, VP9 in its real-time mode and
// OpenH264 for screen content. Each encodes the same desktop-like 1080p frames (a still desktop,
// a window whose lines scroll, a corner of noise) at 30 frames a second and a 2.5 Mbit/s target,
// one frame in, one frame out. Figures per encoder (vp8, vp9, h264):
//   encoders.<name>.encode_ms_p50, .encode_ms_p90  a frame pushed → its encoded frame out
//   encoders.<name>.kbps                           what the encoded frames add up to at 30 fps
//   encoders.<name>.first_frame_kb                 the first (key) frame
//   encoders.<name>.cpu_ms_per_frame               process CPU per frame, every thread
// An encoder the system lacks prints an error line and the others go on. Usage:
// bench_rtc_encoders [--frames N] (default 300)
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_json.h"

using corvane::bench::printFigure;
using corvane::bench::processCpuSeconds;
using corvane::bench::quantile;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFps = 30;
constexpr int kTargetKbps = 2500;

struct Encoder {
    const char* name;
    std::string description;  // between the raw frames and the sink
};

std::vector<Encoder> encoders() {
    const std::string kbps = std::to_string(kTargetKbps);
    return {
        {"vp8",
         "vp8enc deadline=1 cpu-used=16 lag-in-frames=0 threads=1 static-threshold=100 end-usage=cbr "
         "keyframe-max-dist=3000 buffer-size=1000 buffer-initial-size=500 buffer-optimal-size=600 "
         "target-bitrate=" +
             std::to_string(kTargetKbps * 1000)},
        {"vp9",
         "vp9enc deadline=1 cpu-used=8 lag-in-frames=0 threads=1 static-threshold=100 end-usage=cbr "
         "keyframe-max-dist=3000 buffer-size=1000 buffer-initial-size=500 buffer-optimal-size=600 "
         "target-bitrate=" +
             std::to_string(kTargetKbps * 1000)},
        {"h264",
         "openh264enc usage-type=screen rate-control=bitrate complexity=low gop-size=3000 "
         "multi-thread=1 bitrate=" +
             std::to_string(kTargetKbps * 1000)},
    };
}

// Frame n of the desktop: still, but for a window whose lines scroll a step each frame and a
// 320×180 corner of fresh noise.
QImage desktopFrame(int n) {
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    frame.fill(qRgb(40, 90, 160));
    QPainter painter(&frame);
    painter.fillRect(300, 200, 1000, 700, Qt::white);
    // Lines of "words": dark blocks whose widths each line's number fixes, so a line keeps its
    // look as it scrolls.
    painter.setClipRect(300, 200, 1000, 700);
    for (int line = 0; line < 34; ++line) {
        const int number = line + n / 22;
        const int y = 210 + line * 22 - (n % 22);
        int x = 320;
        for (int word = 0; x < 1260; ++word) {
            const int width = 12 + ((number * 7 + word * 13) % 9) * 9;
            painter.fillRect(x, y, width, 12, QColor(30, 30, 30));
            x += width + 8;
        }
    }
    painter.end();
    for (int y = 0; y < 180; ++y) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(frame.scanLine(kHeight - 180 + y)),
                                              320);
    }
    return frame;
}

bool run(const Encoder& encoder, const std::vector<QImage>& frames) {
    const std::string description =
        "appsrc name=in format=time caps=video/x-raw,format=BGRx,width=" + std::to_string(kWidth) +
        ",height=" + std::to_string(kHeight) + ",framerate=" + std::to_string(kFps) +
        "/1 ! videoconvert ! video/x-raw,format=I420 ! " + encoder.description +
        " ! appsink name=out sync=false";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    if (pipeline == nullptr || error != nullptr) {
        std::printf("{\"name\":\"encoders.%s\",\"error\":\"%s\"}\n", encoder.name,
                    error != nullptr ? error->message : "no pipeline");
        g_clear_error(&error);
        if (pipeline != nullptr) {
            gst_object_unref(pipeline);
        }
        return false;
    }
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "in");
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);

    std::vector<double> encodeMs;
    double bytes = 0;
    double firstBytes = 0;
    const double cpuBefore = processCpuSeconds();
    bool failed = false;
    for (std::size_t n = 0; n < frames.size() && !failed; ++n) {
        const QImage& frame = frames[n];
        GstBuffer* buffer = gst_buffer_new_memdup(frame.constBits(), frame.sizeInBytes());
        GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(n, GST_SECOND, kFps);
        GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(1, GST_SECOND, kFps);
        QElapsedTimer elapsed;
        elapsed.start();
        gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 5 * GST_SECOND);
        if (sample == nullptr) {
            std::printf("{\"name\":\"encoders.%s\",\"error\":\"no frame out for frame %zu\"}\n", encoder.name,
                        n);
            failed = true;
            break;
        }
        encodeMs.push_back(elapsed.nsecsElapsed() / 1e6);
        const double size = gst_buffer_get_size(gst_sample_get_buffer(sample));
        bytes += size;
        if (n == 0) {
            firstBytes = size;
        }
        gst_sample_unref(sample);
    }
    const double cpu = processCpuSeconds() - cpuBefore;
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(source);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    if (failed) {
        return false;
    }
    const std::string name = std::string("encoders.") + encoder.name;
    printFigure(name + ".encode_ms_p50", quantile(encodeMs, 0.5), "ms");
    printFigure(name + ".encode_ms_p90", quantile(encodeMs, 0.9), "ms");
    printFigure(name + ".kbps", bytes * 8 / 1000 / (static_cast<double>(frames.size()) / kFps), "kbps");
    printFigure(name + ".first_frame_kb", firstBytes / 1024, "KiB");
    printFigure(name + ".cpu_ms_per_frame", cpu * 1000 / static_cast<double>(frames.size()), "ms");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    gst_init(&argc, &argv);
    int count = 300;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0) {
            count = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    // Drawn once, before any encoder runs, so that drawing costs none of them anything.
    std::vector<QImage> frames;
    frames.reserve(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        frames.push_back(desktopFrame(n));
    }
    bool all = true;
    for (const Encoder& encoder : encoders()) {
        all = run(encoder, frames) && all;
    }
    return all ? 0 : 1;
}
