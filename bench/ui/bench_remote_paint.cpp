// The remote view's share of the latency. Decoded 1920x1080 frames go through the real renderer
// and view at 60 fps, letter-boxed into 1280x720 ("fit") and at actual size: what painting costs
// the UI thread per frame (paint and flush to the window; the posted call that takes the frame),
// decoded → painted (the renderer's fitting on the streaming thread included), and the frames
// painted per second. With an X server also host screen change → painted in the remote view at
// 1080p60 over a loopback WebRTC connection, next to the same change's decoded frame, so the figure
// "added by painting" is the view's own cost in the real pipeline.
#include <gst/video/video.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "bench_json.h"
#include "loopback_peers.h"
#include "rtc/gst_runtime.h"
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

// Times every paint of one window (Qt paints a window's widgets and flushes them to the screen in
// one UpdateRequest) and every call posted to the UI thread (a renderer taking its newest frame and
// the view following it).
class PaintClock : public QApplication {
public:
    using QApplication::QApplication;

    QObject* watched = nullptr;
    std::vector<double> paintMs;
    std::vector<double> postedMs;
    std::function<void(Clock::time_point)> painted;

    bool notify(QObject* receiver, QEvent* event) override {
        const bool paint = receiver == watched && event->type() == QEvent::UpdateRequest;
        const bool posted = watched != nullptr && event->type() == QEvent::MetaCall;
        if (!paint && !posted) {
            return QApplication::notify(receiver, event);
        }
        const auto start = Clock::now();
        const bool result = QApplication::notify(receiver, event);
        const auto end = Clock::now();
        (paint ? paintMs : postedMs).push_back(msSince(start, end));
        if (paint && painted) {
            painted(end);
        }
        return result;
    }
};

ui::RemoteSurfacePort portOver(rtc::VideoRenderer& renderer) {
    return ui::RemoteSurfacePort{
        .latestFrame = [&renderer] { return renderer.latestFrame(); },
        .fittedFrame = [&renderer] { return renderer.fittedFrame(); },
        .fitInto = [&renderer](QSize box) { renderer.setFitBox(box); },
        .streamAttached = [] { return true; },
        .canControl = [] { return true; },
        .awaitingAuth = [] { return false; },
        .sessionLive = [] { return true; },
        .sendInput = [](const json::Json&) {},
    };
}

// Decoded 1920x1080 frames in the decoder's format (BGRx), one solid colour each, published at
// 60 fps on a thread of their own as a decoder's streaming thread does; remembers when each went out.
class FrameFeed {
public:
    static constexpr int kFrames = 6;

    explicit FrameFeed(rtc::SampleTap& tap) : tap_(tap) {
        GstVideoInfo info;
        gst_video_info_set_format(&info, GST_VIDEO_FORMAT_BGRx, 1920, 1080);
        GstCaps* caps = gst_video_info_to_caps(&info);
        for (int i = 0; i < kFrames; ++i) {
            GstBuffer* buffer = gst_buffer_new_allocate(nullptr, info.size, nullptr);
            GstMapInfo map;
            gst_buffer_map(buffer, &map, GST_MAP_WRITE);
            for (std::size_t at = 0; at + 3 < map.size; at += 4) {
                map.data[at] = 90;            // blue
                map.data[at + 1] = 160;       // green
                map.data[at + 2] = redOf(i);  // red tells the frames apart
                map.data[at + 3] = 255;
            }
            gst_buffer_unmap(buffer, &map);
            samples_[i] = gst_sample_new(buffer, caps, nullptr, nullptr);
            gst_buffer_unref(buffer);
        }
        gst_caps_unref(caps);
    }

    ~FrameFeed() {
        stop();
        for (GstSample* sample : samples_) {
            gst_sample_unref(sample);
        }
    }

    void start() {
        running_ = true;
        thread_ = std::thread([this] {
            auto next = Clock::now();
            for (std::uint64_t n = 0; running_; ++n) {
                std::this_thread::sleep_until(next);
                next += std::chrono::microseconds(1000000 / 60);
                const int index = static_cast<int>(n % kFrames);
                {
                    std::lock_guard lock(mutex_);
                    publishedAt_[index] = Clock::now();
                }
                tap_.publish(samples_[index]);
                ++published_;
            }
        });
    }

    void stop() {
        running_ = false;
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    std::uint64_t published() const { return published_; }

    // Which frame an image shows (-1: none of them).
    static int indexOf(const QImage& frame) {
        if (frame.isNull()) {
            return -1;
        }
        const int red = qRed(frame.pixel(frame.width() / 2, frame.height() / 2));
        for (int i = 0; i < kFrames; ++i) {
            if (std::abs(red - redOf(i)) < 10) {
                return i;
            }
        }
        return -1;
    }

    Clock::time_point publishedAt(int index) {
        std::lock_guard lock(mutex_);
        return publishedAt_[index];
    }

private:
    static int redOf(int index) { return 20 + index * 40; }

    rtc::SampleTap& tap_;
    std::array<GstSample*, kFrames> samples_{};
    std::mutex mutex_;
    std::array<Clock::time_point, kFrames> publishedAt_{};
    std::atomic<bool> running_ = false;
    std::atomic<std::uint64_t> published_ = 0;
    std::thread thread_;
};

// The real renderer and view fed decoded frames at 60 fps: the UI thread's cost per painted frame
// (the paint and flush, and the posted call that takes the frame), decoded → painted, and the frames
// painted per second.
void measureSynthetic(PaintClock& app, const char* label, QSize window, bool actualSize, int seconds) {
    auto tap = std::make_shared<rtc::SampleTap>();
    rtc::VideoRenderer renderer;
    renderer.setSource(tap);
    FrameFeed feed(*tap);
    ui::RemoteSurface surface(portOver(renderer));
    QObject::connect(&renderer, &rtc::VideoRenderer::frameChanged, &surface,
                     &ui::RemoteSurface::frameArrived);
    surface.setActualSize(actualSize);
    surface.resize(window);
    surface.move(0, 0);
    surface.show();
    feed.start();
    bench::spinUntil([] { return false; }, 1000);  // the first frames set the layout

    std::vector<double> addedMs;
    int lastPainted = -1;
    app.watched = &surface;
    app.paintMs.clear();
    app.postedMs.clear();
    app.painted = [&](Clock::time_point at) {
        const int index = FrameFeed::indexOf(renderer.latestFrame());
        if (index >= 0 && index != lastPainted) {
            addedMs.push_back(msSince(feed.publishedAt(index), at));
        }
        lastPainted = index;
    };
    const std::uint64_t publishedBefore = feed.published();
    const auto started = Clock::now();
    bench::spinUntil([] { return false; }, seconds * 1000);
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    const double sent = static_cast<double>(feed.published() - publishedBefore);
    app.painted = nullptr;
    app.watched = nullptr;
    feed.stop();
    renderer.setSource(nullptr);

    const std::string suffix = std::string(".1080p60.") + label;
    bench::printFigure("ui.paint_ms_p50" + suffix, bench::quantile(app.paintMs, 0.5), "ms");
    bench::printFigure("ui.paint_ms_p90" + suffix, bench::quantile(app.paintMs, 0.9), "ms");
    bench::printFigure("ui.frame_arrival_ms_p90" + suffix, bench::quantile(app.postedMs, 0.9), "ms");
    bench::printFigure("ui.decoded_to_painted_ms_p50" + suffix, bench::quantile(addedMs, 0.5), "ms");
    bench::printFigure("ui.decoded_to_painted_ms_p90" + suffix, bench::quantile(addedMs, 0.9), "ms");
    bench::printFigure("ui.painted_fps" + suffix, static_cast<double>(addedMs.size()) / wall, "fps");
    bench::printFigure("ui.input_fps" + suffix, sent / wall, "fps");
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
    {
        ui::RemoteSurface surface(portOver(renderer));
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
        app.painted = [&](Clock::time_point at) { probe->painted(renderer.latestFrame(), at); };

        std::size_t colour = 0;
        QTimer painting;
        QObject::connect(&painting, &QTimer::timeout, [&] {
            const auto at = painter.paint(++colour);
            std::lock_guard lock(probe->mutex);
            probe->expected = static_cast<int>(colour % bench::ScreenPainter::kColours.size());
            probe->changedAt = at;
            probe->decodedAt.reset();
            // Not a whole number of frame intervals apart, so changes fall anywhere between reads.
            painting.setInterval(190 + static_cast<int>(colour * 7 % 41));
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
    rtc::ensureGstreamer();
    measureSynthetic(app, "fit", QSize(1280, 720), false, seconds);
    measureSynthetic(app, "actual", QSize(1920, 1080), true, seconds);
    if (!display) {
        std::fprintf(stderr,
                     "bench_ui_remote_paint: screen to painted needs an X server (scripts/sandbox.sh)\n");
        return 0;
    }
    return measureEndToEnd(app, seconds) ? 0 : 1;
}
