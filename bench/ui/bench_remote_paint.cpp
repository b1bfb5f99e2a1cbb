// The remote view's share of the latency: what painting costs the UI thread per 1920x1080 frame
// (paint and flush to the window), how many frames it paints per second when frames arrive at
// 60 fps, and, with an X server, host screen change → painted in the remote view at 1080p60 over a
// loopback WebRTC connection, next to the same change's decoded frame, so the figure "added by
// painting" is the view's own cost in the real pipeline.
#include <gst/video/video.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>

#include "bench_json.h"
#include "loopback_peers.h"
#include "rtc/remote_video.h"
#include "rtc/sample_tap.h"
#include "rtc/screen_capture.h"
#include "rtc/video_renderer.h"
#include "rtc/video_sender.h"
#include "screen_painter.h"
#include "ui/session/remote_surface.h"
#include "ui/session/video_view.h"

using namespace corvane;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Times every paint of one window: Qt paints a window's widgets and flushes them to the screen in
// one UpdateRequest.
class PaintClock : public QApplication {
public:
    using QApplication::QApplication;

    QObject* watched = nullptr;
    std::vector<double> paintMs;
    std::function<void(Clock::time_point)> painted;

    bool notify(QObject* receiver, QEvent* event) override {
        if (receiver != watched || event->type() != QEvent::UpdateRequest) {
            return QApplication::notify(receiver, event);
        }
        const auto start = Clock::now();
        const bool result = QApplication::notify(receiver, event);
        const auto end = Clock::now();
        paintMs.push_back(msSince(start, end));
        if (painted) {
            painted(end);
        }
        return result;
    }
};

ui::RemoteSurfacePort portOver(std::function<QImage()> frames) {
    return ui::RemoteSurfacePort{
        .latestFrame = std::move(frames),
        .streamAttached = [] { return true; },
        .canControl = [] { return true; },
        .awaitingAuth = [] { return false; },
        .sessionLive = [] { return true; },
        .sendInput = [](const json::Json&) {},
    };
}

// Frames made up front in the decoder's format, handed to the view at 60 fps.
void measureSynthetic(PaintClock& app, const char* label, QSize window, bool actualSize, int seconds) {
    std::vector<QImage> frames;
    for (int i = 0; i < 6; ++i) {
        QImage frame(1920, 1080, QImage::Format_RGB32);
        frame.fill(QColor::fromHsv(i * 60, 200, 200));
        frames.push_back(frame);
    }
    std::size_t current = 0;
    ui::RemoteSurface surface(portOver([&] { return frames[current]; }));
    surface.setActualSize(actualSize);
    surface.resize(window);
    surface.move(0, 0);
    surface.show();
    app.watched = &surface;
    bench::spinUntil([] { return false; }, 500);

    std::vector<double> arrivalMs;
    app.paintMs.clear();
    QTimer source;
    source.setTimerType(Qt::PreciseTimer);
    QObject::connect(&source, &QTimer::timeout, [&] {
        current = (current + 1) % frames.size();
        const auto start = Clock::now();
        surface.frameArrived();
        arrivalMs.push_back(msSince(start, Clock::now()));
    });
    const auto started = Clock::now();
    source.start(1000 / 60);
    bench::spinUntil([] { return false; }, seconds * 1000);
    source.stop();
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    const double sent = static_cast<double>(arrivalMs.size());
    const std::string suffix = std::string(".1080p60.") + label;
    bench::printFigure("ui.paint_ms_p50" + suffix, bench::quantile(app.paintMs, 0.5), "ms");
    bench::printFigure("ui.paint_ms_p90" + suffix, bench::quantile(app.paintMs, 0.9), "ms");
    bench::printFigure("ui.frame_arrival_ms_p90" + suffix, bench::quantile(arrivalMs, 0.9), "ms");
    bench::printFigure("ui.painted_fps" + suffix, static_cast<double>(app.paintMs.size()) / wall, "fps");
    bench::printFigure("ui.input_fps" + suffix, sent / wall, "fps");
    app.watched = nullptr;
}

// What the decoder's thread and the UI thread share about the painted patch.
struct Probe {
    std::mutex mutex;
    std::optional<int> expected;  // colour painted on the host's screen and not yet decoded / painted
    Clock::time_point changedAt;
    std::optional<Clock::time_point> decodedAt;
    std::vector<double> decodedMs;
    std::vector<double> paintedMs;
    std::vector<double> addedMs;

    static int colourAt(const uchar* pixel) {
        return bench::ScreenPainter::classify(pixel[2], pixel[1], pixel[0]);
    }

    void decoded(GstSample* sample) {
        GstVideoInfo info;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) || buffer == nullptr) {
            return;
        }
        GstMapInfo map;
        if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            return;
        }
        const int x = bench::ScreenPainter::kX + bench::ScreenPainter::kSize / 2;
        const int y = bench::ScreenPainter::kY + bench::ScreenPainter::kSize / 2;
        const std::size_t offset =
            static_cast<std::size_t>(y) * GST_VIDEO_INFO_PLANE_STRIDE(&info, 0) + x * 4;
        const int colour = offset + 3 < map.size ? colourAt(map.data + offset) : -1;
        gst_buffer_unmap(buffer, &map);
        const auto now = Clock::now();
        std::lock_guard lock(mutex);
        if (expected && colour == *expected && !decodedAt) {
            decodedAt = now;
        }
    }

    void painted(const QImage& frame, Clock::time_point at) {
        const int x = bench::ScreenPainter::kX + bench::ScreenPainter::kSize / 2;
        const int y = bench::ScreenPainter::kY + bench::ScreenPainter::kSize / 2;
        if (frame.width() <= x || frame.height() <= y) {
            return;
        }
        const int colour = colourAt(frame.constScanLine(y) + x * 4);
        std::lock_guard lock(mutex);
        if (expected && colour == *expected) {
            paintedMs.push_back(msSince(changedAt, at));
            if (decodedAt) {
                decodedMs.push_back(msSince(changedAt, *decodedAt));
                addedMs.push_back(msSince(*decodedAt, at));
            }
            expected.reset();
        }
    }
};

bool measureEndToEnd(PaintClock& app, int seconds) {
    bench::LoopbackPeers peers;
    peers.controller->addReceiveOnly(rtc::MediaKind::Video);
    peers.controller->addReceiveOnly(rtc::MediaKind::Audio);
    rtc::ScreenCapture capture(rtc::CaptureTarget::display("screen", QRect()),
                               rtc::ScreenCaptureOptions{60, false, QString()});
    capture.start();
    rtc::VideoSender* sender = peers.host->addVideoSender();
    sender->setSource(&capture);
    peers.host->addAudioSender();
    rtc::RemoteVideo* remote = nullptr;
    QObject::connect(peers.controller.get(), &rtc::PeerConnection::remoteVideo,
                     [&](rtc::RemoteVideo* video) { remote = video; });
    if (!peers.connect() || !bench::spinUntil([&] { return remote != nullptr; }, 10000)) {
        return false;
    }
    auto probe = std::make_shared<Probe>();
    const int token = remote->frames()->subscribe([probe](GstSample* sample) { probe->decoded(sample); });
    rtc::VideoRenderer renderer;
    renderer.setSource(remote->frames());
    QImage lastPainted;
    {
        ui::RemoteSurface surface(portOver([&] { return lastPainted = renderer.latestFrame(); }));
        QObject::connect(&renderer, &rtc::VideoRenderer::frameChanged, &surface,
                         &ui::RemoteSurface::frameArrived);
        // Away from the patch the host paints, which the capture sees.
        surface.resize(1280, 720);
        surface.move(600, 320);
        surface.show();
        surface.refresh();
        bench::ScreenPainter painter;
        if (!painter.ready()) {
            return false;
        }
        bench::spinUntil([] { return false; }, 2000);  // first key frame, rates settle
        app.watched = &surface;
        app.paintMs.clear();
        app.painted = [&](Clock::time_point at) { probe->painted(lastPainted, at); };

        std::size_t colour = 0;
        QTimer painting;
        QObject::connect(&painting, &QTimer::timeout, [&] {
            const auto at = painter.paint(++colour);
            std::lock_guard lock(probe->mutex);
            probe->expected = static_cast<int>(colour % bench::ScreenPainter::kColours.size());
            probe->changedAt = at;
            probe->decodedAt.reset();
        });
        const auto started = Clock::now();
        painting.start(200);
        bench::spinUntil([] { return false; }, seconds * 1000);
        painting.stop();
        const double wall = std::chrono::duration<double>(Clock::now() - started).count();
        app.painted = nullptr;
        app.watched = nullptr;

        std::lock_guard lock(probe->mutex);
        const std::string suffix = ".1080p60";
        bench::printFigure("ui.screen_to_painted_ms_p50" + suffix, bench::quantile(probe->paintedMs, 0.5),
                           "ms");
        bench::printFigure("ui.screen_to_painted_ms_p90" + suffix, bench::quantile(probe->paintedMs, 0.9),
                           "ms");
        bench::printFigure("ui.screen_to_decoded_ms_p50" + suffix, bench::quantile(probe->decodedMs, 0.5),
                           "ms");
        bench::printFigure("ui.painting_added_ms_p50" + suffix, bench::quantile(probe->addedMs, 0.5), "ms");
        bench::printFigure("ui.painting_added_ms_p90" + suffix, bench::quantile(probe->addedMs, 0.9), "ms");
        bench::printFigure("ui.screen_to_painted_samples" + suffix,
                           static_cast<double>(probe->paintedMs.size()), "count");
        bench::printFigure("ui.paint_ms_p90.live" + suffix, bench::quantile(app.paintMs, 0.9), "ms");
        bench::printFigure("ui.painted_fps.live" + suffix, static_cast<double>(app.paintMs.size()) / wall,
                           "fps");
    }
    remote->frames()->unsubscribe(token);
    renderer.setSource(nullptr);
    peers.close();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 10;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (!display) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    PaintClock app(argc, argv);
    measureSynthetic(app, "fit", QSize(1280, 720), false, seconds);
    measureSynthetic(app, "actual", QSize(1920, 1080), true, seconds);
    if (!display) {
        std::fprintf(stderr,
                     "bench_ui_remote_paint: screen to painted needs an X server (scripts/sandbox.sh)\n");
        return 0;
    }
    return measureEndToEnd(app, seconds) ? 0 : 1;
}
