// Screen change → decoded frame latency over a loopback WebRTC connection, at 1080p30 and 1080p60:
// a patch painted on the Xvfb root window is captured (the X screen reader, on the change's damage
// report), encoded (the codec the controller offers first, or the one --codec names), sent through
// webrtcbin, decoded and found in the controller's frames. The figure does not include the display.
// The screen changes five times a second, so the delivered frame rate counts those changes and the
// reader's occasional refresh, not the frame-rate cap; the ".busy" figures measure the same while
// a small corner of the screen changes all the time, where every frame the rate allows should be
// delivered; the ".moving" figures while a 640×360 moving picture plays; the ".stepping" figures
// while the quality governor's settings change every second (levels 0, 1, 2, 1, …: bitrate, frame
// rate and picture size), which should add no latency. Both peers run in this process, so the CPU
// figure covers capture, encode, both webrtcbins and decode.
//
// Usage: bench_rtc_frame_latency [--seconds N] [--fps 30|60] [--codec h264|vp8]
//                                [--load changes|busy|moving|stepping]; with --codec the controller
// offers that codec alone, and each figure's name ends in "." and the codec; --load measures that
// pattern alone.
//
// Built a second time as bench_rtc_frame_stages, it breaks the path down instead, at 1080p60 with a
// few changes a second, with the screen busy and with a moving picture: rtc.stage_ms_p50.<stage> for the
// capture (screen change → the capture's frame), the sender's conversion of what changed to I420
// (".i420_conversion", every frame) and for each element of both peers (GStreamer's latency
// tracer: videoscale, videoconvert on both sides, the encoder and decoder, payloader and depayloader, the
// jitter buffer, …), beside the whole (".frame"), all medians per frame.
#include <gst/video/video.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench_json.h"
#include "frame_stages.h"
#include "loopback_peers.h"
#include "quality/quality_governor.h"
#include "quality/quality_loop.h"
#include "rtc/remote_video.h"
#include "rtc/sample_tap.h"
#include "rtc/screen_capture.h"
#include "rtc/video_codec.h"
#include "rtc/video_sender.h"
#include "screen_painter.h"

using namespace corvane;
using Clock = std::chrono::steady_clock;

namespace {

// The colour index of the measured patch in a BGRx frame (-1: none), wherever a smaller picture
// puts it.
int patchColour(GstSample* sample) {
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) || buffer == nullptr) {
        return -1;
    }
    const int x =
        (bench::ScreenPainter::kX + bench::ScreenPainter::kSize / 2) * GST_VIDEO_INFO_WIDTH(&info) / 1920;
    const int y =
        (bench::ScreenPainter::kY + bench::ScreenPainter::kSize / 2) * GST_VIDEO_INFO_HEIGHT(&info) / 1080;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return -1;
    }
    const std::size_t offset = static_cast<std::size_t>(y) * GST_VIDEO_INFO_PLANE_STRIDE(&info, 0) + x * 4;
    int colour = -1;
    if (offset + 3 < map.size) {
        colour = bench::ScreenPainter::classify(map.data[offset + 2], map.data[offset + 1], map.data[offset]);
    }
    gst_buffer_unmap(buffer, &map);
    return colour;
}

// What the decoder's thread and the painting loop share.
struct Probe {
    std::mutex mutex;
    std::optional<std::size_t> expected;  // colour painted and not yet seen
    Clock::time_point paintedAt;
    std::vector<double> latenciesMs;
    std::atomic<std::uint64_t> frames = 0;
    // Screen change → the first captured frame that shows it (the X server's report and the read).
    std::optional<std::size_t> captureExpected;
    std::vector<double> captureMs;
    // A captured frame handed to the sender → done with there (its conversion to I420), every frame;
    // the capture's thread's alone.
    Clock::time_point handedAt;
    std::vector<double> conversionMs;

    // Before the patch is painted: a frame read while the painting returns still counts.
    void painting(std::size_t colour) {
        std::lock_guard lock(mutex);
        expected = captureExpected = colour;
        paintedAt = Clock::now();
    }
    void painted(Clock::time_point at) {
        std::lock_guard lock(mutex);
        paintedAt = at;
    }

    void onCaptured(GstSample* sample) {
        const int colour = patchColour(sample);
        const auto now = Clock::now();
        handedAt = Clock::now();
        std::lock_guard lock(mutex);
        if (captureExpected && colour == static_cast<int>(*captureExpected)) {
            captureMs.push_back(std::chrono::duration<double, std::milli>(now - paintedAt).count());
            captureExpected.reset();
        }
    }

    void onSent() {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - handedAt).count();
        std::lock_guard lock(mutex);
        conversionMs.push_back(ms);
    }

    void onFrame(GstSample* sample) {
        frames.fetch_add(1);
        const int colour = patchColour(sample);
        const auto now = Clock::now();
        std::lock_guard lock(mutex);
        if (expected && colour == static_cast<int>(*expected)) {
            latenciesMs.push_back(std::chrono::duration<double, std::milli>(now - paintedAt).count());
            expected.reset();
        }
    }
};

enum class Load { Changes, Busy, Moving, Stepping };

const char* loadName(Load load) {
    switch (load) {
        case Load::Busy:
            return ".busy";
        case Load::Moving:
            return ".moving";
        case Load::Stepping:
            return ".stepping";
        case Load::Changes:
            break;
    }
    return "";
}

struct Options {
    int seconds = 10;
    std::vector<int> rates = {30, 60};
    std::optional<rtc::VideoCodec> codec;  // none: what a controller offers
    std::optional<Load> load;              // none: every pattern
};

std::optional<Load> loadNamed(const char* name) {
    for (Load load : {Load::Changes, Load::Busy, Load::Moving, Load::Stepping}) {
        const std::string_view suffix = loadName(load);
        if (suffix.empty() ? std::strcmp(name, "changes") == 0 : suffix.substr(1) == name) {
            return load;
        }
    }
    return std::nullopt;
}

bool measure(const Options& options, int fps, Load load) {
    const int seconds = options.seconds;
    std::string suffix = loadName(load) + std::string(".1080p") + std::to_string(fps);
    if (options.codec) {
        suffix += "." + rtc::encodingName(*options.codec).toLower().toStdString();
    }
    bench::LoopbackPeers peers;
    if (options.codec) {
        peers.controller->addReceiveOnly(rtc::MediaKind::Video, std::span(&*options.codec, 1));
    } else {
        peers.controller->addReceiveOnly(rtc::MediaKind::Video);
    }
    peers.controller->addReceiveOnly(rtc::MediaKind::Audio);
    rtc::ScreenCapture capture(rtc::CaptureTarget::display("screen", QRect()),
                               rtc::ScreenCaptureOptions{fps, false, QString()});
    auto captured = std::make_shared<std::atomic<std::uint64_t>>(0);
    auto probe = std::make_shared<Probe>();
    const int captureToken = capture.frames()->subscribe([captured, probe](GstSample* sample) {
        captured->fetch_add(1);
        probe->onCaptured(sample);
    });
    capture.start();
    rtc::VideoSender* sender = peers.host->addVideoSender();
    sender->setSource(&capture);
    // After the sender's listener: its conversion is done.
    const int sentToken = capture.frames()->subscribe([probe](GstSample*) { probe->onSent(); });
    peers.host->addAudioSender();
    rtc::RemoteVideo* remote = nullptr;
    QObject::connect(peers.controller.get(), &rtc::PeerConnection::remoteVideo,
                     [&](rtc::RemoteVideo* video) { remote = video; });
    if (!peers.connect() || !bench::spinUntil([&] { return remote != nullptr; }, 10000)) {
        return false;
    }
    const int token = remote->frames()->subscribe([probe](GstSample* sample) { probe->onFrame(sample); });
    bench::ScreenPainter painter;
    if (!painter.ready()) {
        return false;
    }
    bench::spinUntil([] { return false; }, 2000);  // warm up: first key frame, rates settle

    probe->frames = 0;
    {
        std::lock_guard lock(probe->mutex);
        probe->conversionMs.clear();
    }
    captured->store(0);
#ifdef CORVANE_FRAME_STAGES
    bench::takeFrameStages();
#endif
    const double cpuBefore = bench::processCpuSeconds();
    const auto started = Clock::now();
    std::size_t colour = 0;
    QTimer painting;
    QObject::connect(&painting, &QTimer::timeout, [&] {
        probe->painting(++colour % bench::ScreenPainter::kColours.size());
        probe->painted(painter.paint(colour));
        // 190-230 ms apart: at a fixed 200 ms, twelve frame intervals at 60 fps, every change would
        // fall at the same point between two reads, and the figures would depend on where that is.
        painting.setInterval(190 + static_cast<int>(colour * 7 % 41));
    });
    painting.start(200);
    std::size_t step = 0;
    QTimer stirring;
    stirring.setTimerType(Qt::PreciseTimer);
    QObject::connect(&stirring, &QTimer::timeout, [&] { painter.stir(++step); });
    if (load == Load::Busy) {
        stirring.start(4);
    }
    QTimer playing;
    playing.setTimerType(Qt::PreciseTimer);
    QObject::connect(&playing, &QTimer::timeout, [&] { painter.play(++step); });
    if (load == Load::Moving) {
        playing.start(1000 / 60);
    }
    constexpr int kLevels[] = {0, 1, 2, 1};
    std::size_t change = 0;
    QTimer stepping;
    QObject::connect(&stepping, &QTimer::timeout, [&] {
        const int level = kLevels[++change % std::size(kLevels)];
        sender->setParameters(encoderParameters(qualitySettings(QStringLiteral("auto"), level), true));
    });
    if (load == Load::Stepping) {
        stepping.start(1000);
    }
    bench::spinUntil([] { return false; }, seconds * 1000);
    painting.stop();
    stirring.stop();
    playing.stop();
    stepping.stop();
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    const double cpu = bench::processCpuSeconds() - cpuBefore;

    std::vector<double> latencies;
    std::vector<double> captures;
    std::vector<double> conversions;
    {
        std::lock_guard lock(probe->mutex);
        latencies = probe->latenciesMs;
        captures = probe->captureMs;
        conversions = probe->conversionMs;
    }
#ifdef CORVANE_FRAME_STAGES
    // Each stage's median per frame; what the elements do not account for is the way between them
    // (the network and the threads handing frames on).
    bench::printFigure("rtc.stage_ms_p50.frame" + suffix, bench::quantile(latencies, 0.5), "ms");
    bench::printFigure("rtc.stage_ms_p50.capture" + suffix, bench::quantile(captures, 0.5), "ms");
    bench::printFigure("rtc.stage_ms_p50.i420_conversion" + suffix, bench::quantile(conversions, 0.5), "ms");
    for (const auto& [stage, times] : bench::takeFrameStages()) {
        if (times.size() >= 10) {
            bench::printFigure("rtc.stage_ms_p50." + stage + suffix, bench::quantile(times, 0.5), "ms");
        }
    }
    remote->frames()->unsubscribe(token);
    capture.frames()->unsubscribe(captureToken);
    capture.frames()->unsubscribe(sentToken);
    peers.close();
    return true;
#endif
    bench::printFigure("rtc.frame_latency_ms_p50" + suffix, bench::quantile(latencies, 0.5), "ms");
    bench::printFigure("rtc.frame_latency_ms_p90" + suffix, bench::quantile(latencies, 0.9), "ms");
    bench::printFigure("rtc.frame_latency_samples" + suffix, static_cast<double>(latencies.size()), "count");
    bench::printFigure("rtc.captured_fps" + suffix, static_cast<double>(captured->load()) / wall, "fps");
    bench::printFigure("rtc.delivered_fps" + suffix, static_cast<double>(probe->frames.load()) / wall, "fps");
    bench::printFigure("rtc.cpu_percent" + suffix, 100.0 * cpu / wall, "%");
    remote->frames()->unsubscribe(token);
    capture.frames()->unsubscribe(captureToken);
    capture.frames()->unsubscribe(sentToken);
    peers.close();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef CORVANE_FRAME_STAGES
    bench::enableFrameStages();
#endif
    QCoreApplication app(argc, argv);
    Options options;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            options.seconds = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--fps") == 0) {
            options.rates = {std::atoi(argv[i + 1]) == 30 ? 30 : 60};
        } else if (std::strcmp(argv[i], "--codec") == 0) {
            options.codec = rtc::codecNamed(QString::fromUtf8(argv[i + 1]));
            if (!options.codec) {
                std::fprintf(stderr, "bench_rtc_frame_latency: no codec %s (h264, vp8)\n", argv[i + 1]);
                return 1;
            }
        } else if (std::strcmp(argv[i], "--load") == 0) {
            options.load = loadNamed(argv[i + 1]);
            if (!options.load) {
                std::fprintf(stderr,
                             "bench_rtc_frame_latency: no load %s (changes, busy, moving, stepping)\n",
                             argv[i + 1]);
                return 1;
            }
        }
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr,
                     "bench_rtc_frame_latency: needs an X server (run it through scripts/sandbox.sh)\n");
        return 1;
    }
    bool ok = true;
#ifdef CORVANE_FRAME_STAGES
    for (Load load : {Load::Changes, Load::Busy, Load::Moving}) {
        if (!options.load || *options.load == load) {
            ok = measure(options, 60, load) && ok;
        }
    }
#else
    for (int fps : options.rates) {
        for (Load load : {Load::Changes, Load::Busy, Load::Moving, Load::Stepping}) {
            if (!options.load || *options.load == load) {
                ok = measure(options, fps, load) && ok;
            }
        }
    }
#endif
    return ok ? 0 : 1;
}
