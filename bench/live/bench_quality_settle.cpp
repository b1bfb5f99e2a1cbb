// The quality governor against a narrow link. Two desks in this process hold a live session over
// the harness's loopback while a corner of the screen changes many times a second (more than a
// narrow link carries at full quality). UDP on the loopback (the media) is then limited with tc
// (HTB, queued on the way in as a router would: corvane/testing/narrow_link.h) for a while, then widened
// far beyond what the media needs (what its queue holds goes on):
// first with a short queue (what does not fit is dropped), then with deep queues that hold a second of the
// link's rate, where a sender that sends too much sees its delay grow long before it loses a packet. Figures,
// from the host's "quality.state" as the controller sees it:
//   <phase>.first_step_s   limit on → the first level change
//   <phase>.refused_datagrams, .link_drops  packets this computer's sockets could not send (their
//                          send buffer was full) and packets the link's queue dropped
//   <phase>.settled_s      limit on → the last level change of the phase
//   <phase>.settled        1 when no level changed in the last 30 s of the phase
//   <phase>.level, .width, .fps, .cap_kbps  where it ended (picture as the controller receives it)
//   <phase>.changes        level changes during the phase
//   <phase>.lifted.back_to_full_s  limit off → level 0
// and for each deep queue (deep_queue_2mbit, deep_queue_1mbit):
//   .first_step_s, .settle_s (limit on → the level that then held for 30 s; -1: none held),
//   .frame_latency_ms_p90 (a patch painted → seen in the controller's picture, once settled: the
//   last 30 s of the phase when nothing held), .recover_s (limit off → level 0); then the open link
//   stays 15 s more (.lifted.changes_after_full counts the level changes meanwhile)
// Each phase also prints its steps ("seconds:level(cause)"), the causes it saw and the label. Only
// inside the harness's network namespace. Usage: bench_quality_settle [--phase-seconds N] (default
// 90) [--lift-seconds N] (default 180) [--only short|deep]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

#include "corvane/testing/narrow_link.h"
#include "quality/quality_governor.h"
#include "rtc/screen_painter.h"
#include "rtc/video_renderer.h"
#include "support/bench_desks.h"
// Last: Xlib's macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace corvane;
using corvane::bench::BenchDesk;
using corvane::bench::spinUntil;

namespace {

void figure(const std::string& name, double value, const char* unit) {
    std::printf("{\"name\":\"quality.%s\",\"value\":%.2f,\"unit\":\"%s\"}\n", name.c_str(), value, unit);
    std::fflush(stdout);
}

int fail(const char* what) {
    std::printf("{\"name\":\"quality.settle\",\"error\":\"%s\"}\n", what);
    return 1;
}

// UDP on the loopback through `kbps` with a queue of `packets` on the way in; 0 lifts the limit.
bool limitMedia(int kbps, int packets = 30) {
    if (kbps <= 0) {
        testing::openLink();
        return true;
    }
    return testing::narrowLink(kbps, packets);
}

// How long the open link stays after the level is back to full, before the next link.
constexpr int kCalmSeconds = 15;

// A queue that holds a second of the link's rate in packets of the media's size.
int deepQueuePackets(int kbps) {
    return std::max(50, kbps * 1000 / 8 / 1200);
}

// Noise in a 640×360 corner of the X screen (the lower right), 20 times a second.
class NoisyCorner {
public:
    NoisyCorner() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) {
            return;
        }
        for (int i = 0; i < 4; ++i) {
            QImage image(kWidth, kHeight, QImage::Format_RGB32);
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(image.bits()),
                                                  image.sizeInBytes() / 4);
            frames_.push_back(std::move(image));
        }
        QObject::connect(&timer_, &QTimer::timeout, [this] { paint(); });
        timer_.start(50);
    }
    ~NoisyCorner() {
        timer_.stop();
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    bool running() const { return display_ != nullptr; }

private:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;

    void paint() {
        QImage& frame = frames_[next_++ % frames_.size()];
        const int screen = DefaultScreen(display_);
        XImage* image = XCreateImage(display_, DefaultVisual(display_, screen), 24, ZPixmap, 0,
                                     reinterpret_cast<char*>(frame.bits()), kWidth, kHeight, 32, 0);
        if (image == nullptr) {
            return;
        }
        XPutImage(display_, DefaultRootWindow(display_), DefaultGC(display_, screen), image, 0, 0,
                  1920 - kWidth, 1080 - kHeight, kWidth, kHeight);
        image->data = nullptr;  // the QImage keeps its memory
        image->f.destroy_image(image);
        XSync(display_, 0);
    }

    Display* display_;
    std::vector<QImage> frames_;
    std::size_t next_ = 0;
    QTimer timer_;
};

// Screen change → the change in the controller's picture: a patch away from the noise changes its
// colour once the last change was seen (or after 3 s), at most twice a second.
class LatencyProbe {
public:
    using Clock = std::chrono::steady_clock;

    explicit LatencyProbe(const DeskClient& controller) : controller_(controller) {
        QObject::connect(controller.videoRenderer(), &rtc::VideoRenderer::frameChanged, [this] { look(); });
        QObject::connect(&timer_, &QTimer::timeout, [this] { paint(); });
        timer_.start(500);
    }
    bool ready() const { return painter_.ready(); }

    // (seconds since start, latency ms) of every change seen, or given up on after 3 s.
    std::vector<std::pair<double, double>> samples;

private:
    void paint() {
        const auto now = Clock::now();
        if (expected_ && now - paintedAt_ < std::chrono::seconds(3)) {
            return;
        }
        if (expected_) {
            record(now);
        }
        expected_ = ++colour_ % bench::ScreenPainter::kColours.size();
        paintedAt_ = painter_.paint(colour_);
    }
    void look() {
        if (!expected_) {
            return;
        }
        const QImage frame = controller_.videoRenderer()->latestFrame();
        if (frame.isNull()) {
            return;
        }
        const int middle = bench::ScreenPainter::kSize / 2;
        const QRgb pixel = frame.pixel((bench::ScreenPainter::kX + middle) * frame.width() / 1920,
                                       (bench::ScreenPainter::kY + middle) * frame.height() / 1080);
        if (bench::ScreenPainter::classify(qRed(pixel), qGreen(pixel), qBlue(pixel)) ==
            static_cast<int>(*expected_)) {
            record(Clock::now());
        }
    }
    void record(Clock::time_point seen) {
        samples.emplace_back(std::chrono::duration<double>(seen - started_).count(),
                             std::chrono::duration<double, std::milli>(seen - paintedAt_).count());
        expected_.reset();
    }

    const DeskClient& controller_;
    bench::ScreenPainter painter_;
    QTimer timer_;
    Clock::time_point started_ = Clock::now();
    Clock::time_point paintedAt_;
    std::size_t colour_ = 0;
    std::optional<std::size_t> expected_;
};

double quantile(std::vector<double> values, double q) {
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

// The host's quality level and cause as the controller last heard them.
struct Heard {
    int level = 0;
    QString cause;
};

Heard heard(const DeskClient& controller) {
    Heard result;
    if (const auto state = controller.peerQuality()) {
        result.level = state->value("level", 0);
        const auto cause = state->value("cause", Json());
        result.cause = cause.is_string() ? QString::fromStdString(cause.get<std::string>()) : QString();
    }
    return result;
}

struct Phase {
    double firstStepS = -1;
    double lastStepS = -1;
    int changes = 0;
    QSet<QString> causes;
    QStringList steps;  // "seconds:level(cause)" for each change
};

// Watches the level for `seconds`; `until` may end the phase early (true).
Phase watch(const DeskClient& controller, int seconds, const std::function<bool(const Heard&)>& until = {}) {
    Phase phase;
    QElapsedTimer clock;
    clock.start();
    Heard last = heard(controller);
    spinUntil(
        [&] {
            const Heard now = heard(controller);
            if (now.level != last.level) {
                const double at = static_cast<double>(clock.elapsed()) / 1000.0;
                if (phase.firstStepS < 0) {
                    phase.firstStepS = at;
                }
                phase.lastStepS = at;
                ++phase.changes;
                phase.steps << QString("%1:%2(%3)").arg(at, 0, 'f', 1).arg(now.level).arg(now.cause);
            }
            if (!now.cause.isEmpty()) {
                phase.causes << now.cause;
            }
            last = now;
            return until && until(now);
        },
        seconds * 1000);
    return phase;
}

void trace(const std::string& name, const Phase& phase, const DeskClient& controller) {
    std::printf("{\"name\":\"quality.%s.steps\",\"text\":\"%s\",\"causes\":\"%s\",\"label\":\"%s\"}\n",
                name.c_str(), qPrintable(phase.steps.join(' ')),
                qPrintable(QStringList(phase.causes.values()).join(',')),
                qPrintable(controller.qualityText()));
    std::fflush(stdout);
}

void report(const std::string& name, const Phase& phase, const DeskClient& controller, int seconds) {
    const Heard end = heard(controller);
    figure(name + ".first_step_s", phase.firstStepS, "s");
    figure(name + ".settled_s", phase.lastStepS, "s");
    figure(name + ".settled", phase.lastStepS < 0 || phase.lastStepS <= seconds - 30 ? 1 : 0, "bool");
    figure(name + ".changes", phase.changes, "count");
    figure(name + ".level", end.level, "level");
    figure(name + ".cap_kbps", qualitySettings(QStringLiteral("auto"), end.level).maxKbps, "kbps");
    const QSize size = controller.videoRenderer()->frameSize();
    figure(name + ".width", size.width(), "px");
    figure(name + ".height", size.height(), "px");
    trace(name, phase, controller);
}

// The latencies of the probe between from and to (seconds since it started), p90.
double latencyP90(const LatencyProbe& probe, double from, double to) {
    std::vector<double> values;
    for (const auto& [at, ms] : probe.samples) {
        if (at >= from && at <= to) {
            values.push_back(ms);
        }
    }
    return quantile(values, 0.9);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qputenv("CORVANE_INPUT_HELPER", CORVANE_INPUT_BINARY);
    int phaseSeconds = 90;
    int liftSeconds = 180;
    QString only;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QString(argv[i]) == "--phase-seconds") {
            phaseSeconds = QString(argv[++i]).toInt();
        } else if (QString(argv[i]) == "--lift-seconds") {
            liftSeconds = QString(argv[++i]).toInt();
        } else if (QString(argv[i]) == "--only") {
            only = QString(argv[++i]);
        }
    }
    if (qEnvironmentVariableIsEmpty("CORVANE_SANDBOX_NETNS") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        return fail("shapes the loopback only inside the harness (scripts/sandbox.sh)");
    }
    service::Service service(service::ServiceConfig{});
    const QString endpoint = bench::startLocalService(service);
    if (endpoint.isEmpty()) {
        return fail("the service did not start");
    }
    NoisyCorner noise;
    if (!noise.running()) {
        return fail("no X display to paint");
    }
    BenchDesk host(endpoint, QStringLiteral("Host"));
    BenchDesk controller(endpoint, QStringLiteral("Controller"));
    DeskClient& h = *host.client;
    DeskClient& c = *controller.client;
    if (!spinUntil([&] { return h.online() && c.online(); }, 10000)) {
        return fail("the desks did not get online");
    }
    c.request(h.publicId());
    if (!spinUntil([&] { return h.pending(); }, 5000)) {
        return fail("no request arrived");
    }
    h.consent(true, std::nullopt, ConsentChoice());
    const auto width = [&] { return c.videoRenderer()->frameSize().width(); };
    if (!spinUntil([&] { return width() == 1920 && c.peerQuality().has_value(); }, 30000)) {
        return fail("no full picture arrived");
    }
    LatencyProbe probe(c);
    if (!probe.ready()) {
        return fail("no X display to paint");
    }
    QElapsedTimer clock;
    clock.start();
    const auto now = [&] { return static_cast<double>(clock.elapsed()) / 1000.0; };

    // The open link first: what the governor does with the processor and the link both free.
    const Phase open = watch(c, 30);
    report("open", open, c, 30);
    figure("open.frame_latency_ms_p90", latencyP90(probe, 0, now()), "ms");
    struct Link {
        std::string name;
        int kbps;
        bool deep;
    };
    std::vector<Link> links;
    if (only != "deep") {
        links.push_back({"link_2000kbit", 2000, false});
    }
    if (only != "short") {
        links.push_back({"deep_queue_2mbit", 2000, true});
        links.push_back({"deep_queue_1mbit", 1000, true});
    }
    for (const Link& link : links) {
        if (!limitMedia(link.kbps, link.deep ? deepQueuePackets(link.kbps) : 30)) {
            return fail("tc could not shape the loopback");
        }
        const double limitedAt = now();
        const long long refusedBefore = testing::refusedDatagrams();
        const Phase narrow = watch(c, phaseSeconds);
        report(link.name, narrow, c, phaseSeconds);
        figure(link.name + ".refused_datagrams",
               static_cast<double>(testing::refusedDatagrams() - refusedBefore), "count");
        figure(link.name + ".link_drops", static_cast<double>(testing::linkDrops()), "count");
        testing::widenLink();
        const Phase lifted = watch(c, liftSeconds, [](const Heard& now) { return now.level == 0; });
        const double recovered = heard(c).level == 0 ? std::max(lifted.lastStepS, 0.0) : -1;
        figure(link.name + ".lifted.back_to_full_s", recovered, "s");
        trace(link.name + ".lifted", lifted, c);
        // The next link starts from a full level that holds, as the first starts after the open
        // phase: a change within seconds of a rise would wait out the governor's hold after it.
        const Phase calm = watch(c, kCalmSeconds);
        figure(link.name + ".lifted.changes_after_full", calm.changes, "count");
        if (link.deep) {
            const bool held = narrow.lastStepS <= phaseSeconds - 30;
            const double settle = held ? std::max(narrow.lastStepS, 0.0) : -1;
            figure(link.name + ".first_step_s", narrow.firstStepS, "s");
            figure(link.name + ".settle_s", settle, "s");
            const double from = limitedAt + (held ? std::max(narrow.lastStepS, 0.0) : phaseSeconds - 30);
            figure(link.name + ".frame_latency_ms_p90", latencyP90(probe, from, limitedAt + phaseSeconds),
                   "ms");
            figure(link.name + ".recover_s", recovered, "s");
        }
    }
    limitMedia(0);
    return 0;
}
