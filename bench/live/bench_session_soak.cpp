// A long session's memory. The controller is this process: a main window as the application builds
// it, on the harness's X server, that asks the host from its hub and shows the host's screen in its
// remote view for the whole session. The host is a second process (this program with --host): the
// local service and a desk that accepts with the whole screen chosen, while a video plays in a
// corner of the screen. Every ten seconds both processes' resident memory is read; figures:
//   soak.controller_rss_mib_<m>min  the controller's resident memory at minute m (2, 5, 10, 20)
//   soak.controller_rss_slope_mib_per_min  its growth a minute from minute 5 to the end (least
//                                   squares over the samples): growth that comes in steps, as
//                                   memory taken while the machine is busy and never given back
//                                   does, counts as much as growth that creeps
//   soak.controller_rss_peak_mib    the highest of its samples over the session
//   soak.host_rss_mib_<m>min, soak.host_rss_slope_mib_per_min, soak.host_rss_peak_mib
//                                   the same for the host
//   soak.frames_per_s               pictures the controller's view received a second, over the session
// The session lasts --minutes (default 22). Only inside the harness (scripts/sandbox.sh); bench.sh
// runs it only when asked by name: scripts/bench.sh soak.
#include <sys/prctl.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "rtc/screen_painter.h"
#include "rtc/video_renderer.h"
#include "settings/app_settings.h"
#include "shell/corvane_app.h"
#include "shell/desk_shell.h"
#include "support/bench_desks.h"
#include "ui/shell/shell_state.h"

using namespace corvane;
using corvane::bench::BenchDesk;
using corvane::bench::spinUntil;

namespace {

constexpr int kDefaultMinutes = 22;
constexpr int kSampleMs = 10'000;
// The minute from which the growth is fitted: by then the session's pipelines, caches and
// the governor's first steps are behind it.
constexpr double kSettledMinute = 5.0;

int fail(const char* what) {
    std::printf("{\"name\":\"soak.session\",\"error\":\"%s\"}\n", what);
    std::fflush(stdout);
    return 1;
}

void figure(const QString& name, double value, const char* unit) {
    std::printf("{\"name\":\"soak.%s\",\"value\":%.2f,\"unit\":\"%s\"}\n", qPrintable(name), value, unit);
    std::fflush(stdout);
}

// The resident memory of a process in MiB (VmRSS of /proc/<pid>/status); -1 when it is gone.
double residentMib(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return -1;
}

struct Sample {
    double minute;
    double controller;
    double host;
};

// Least-squares slope (a minute) of the samples from `from` minutes on.
double slope(const std::vector<Sample>& samples, double from, double Sample::*value) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Sample& s : samples) {
        if (s.minute >= from) {
            n += 1;
            sx += s.minute;
            sy += s.*value;
            sxx += s.minute * s.minute;
            sxy += s.minute * (s.*value);
        }
    }
    const double d = n * sxx - sx * sx;
    return n >= 2 && d > 0 ? (n * sxy - sx * sy) / d : 0;
}

// The highest of the samples.
double peak(const std::vector<Sample>& samples, double Sample::*value) {
    double highest = 0;
    for (const Sample& s : samples) {
        highest = std::max(highest, s.*value);
    }
    return highest;
}

// The sample nearest to minute m.
const Sample& at(const std::vector<Sample>& samples, double m) {
    return *std::min_element(samples.begin(), samples.end(), [m](const Sample& a, const Sample& b) {
        return std::abs(a.minute - m) < std::abs(b.minute - m);
    });
}

// The host: the service and a desk that accepts every request with the whole screen, while a video
// plays in a corner of the screen. Tells "ready <endpoint> <desk ID>" on standard output once online
// and runs until the controller ends it (or goes).
int runHost(int argc, char** argv) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication app(argc, argv);
    service::ServiceConfig config;
    config.port = 0;
    service::Service service(config);
    const QString endpoint = bench::startLocalService(service);
    if (endpoint.isEmpty()) {
        return 1;
    }
    BenchDesk host(endpoint, QStringLiteral("Office PC"));
    DeskClient& h = *host.client;
    if (!spinUntil([&] { return h.online() && !h.publicId().isEmpty(); }, 60000)) {
        std::fprintf(stderr, "host: not online\n");
        return 1;
    }
    std::printf("ready %s %s\n", qPrintable(endpoint), qPrintable(h.publicId()));
    std::fflush(stdout);
    QObject::connect(&h, &DeskClient::changed, [&h] {
        if (h.pending()) {
            h.consent(true, std::nullopt, ConsentChoice());
        }
    });
    bench::ScreenPainter painter;
    std::size_t step = 0;
    QTimer video;
    QObject::connect(&video, &QTimer::timeout, [&] {
        if (painter.ready()) {
            painter.play(step++);
        }
    });
    video.start(100);
    return app.exec();
}

// A main window as the application builds it, whose hub keeps its stored state in memory.
struct ControllerWindow {
    explicit ControllerWindow(const QString& endpoint) : settings(preferences) {
        preferences.setValue("name", QStringLiteral("Laptop"));
        preferences.setValue("endpoint", endpoint);
        settings.load();
        root = new CorvaneApp(window, settings, /*background=*/false);
        DeskClientSetup setup;
        setup.servicesEnabled = true;
        setup.preferences = &preferences;
        setup.secrets = &secrets;
        root->shell()->build(setup);
        window.resize(1000, 760);
        window.show();
        root->shell()->state()->start();
    }
    DeskClient& hub() { return root->shell()->state()->hub(); }

    platform::MemoryPreferences preferences;
    platform::MemorySecureStore secrets;
    AppSettings settings;
    QMainWindow window;
    CorvaneApp* root = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("CORVANE_INPUT_HELPER", CORVANE_INPUT_BINARY);
    if (qEnvironmentVariableIsEmpty("CORVANE_SANDBOX_NETNS") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        return fail("runs only inside the harness (scripts/sandbox.sh)");
    }
    int minutes = kDefaultMinutes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--host") == 0) {
            return runHost(argc, argv);
        }
        if (std::strcmp(argv[i], "--minutes") == 0 && i + 1 < argc) {
            minutes = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    QApplication app(argc, argv);
    QProcess host;
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A profiler preloaded into the controller stays out of the host.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LD_PRELOAD"));
    host.setProcessEnvironment(environment);
    host.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--host")});
    QByteArray told;
    if (!spinUntil(
            [&] {
                told += host.readAllStandardOutput();
                return told.contains('\n') || host.state() == QProcess::NotRunning;
            },
            90000) ||
        !told.startsWith("ready ")) {
        return fail("the host did not get online");
    }
    const QList<QByteArray> words = told.trimmed().split(' ');
    const QString endpoint = QString::fromLatin1(words.value(1));
    const QString hostId = QString::fromLatin1(words.value(2));
    int status = 0;
    {
        ControllerWindow controller(endpoint);
        DeskClient& c = controller.hub();
        if (!spinUntil([&] { return c.online() && !c.initializing(); }, 60000)) {
            return fail("the controller did not get online");
        }
        if (auto* skip = controller.window.findChild<QPushButton*>(QStringLiteral("sign-in-skip"));
            c.showSignIn() && skip != nullptr && skip->isVisible()) {
            skip->click();
        }
        std::size_t frames = 0;
        QObject::connect(c.videoRenderer(), &rtc::VideoRenderer::frameChanged, [&frames] { ++frames; });
        c.request(hostId);
        if (!spinUntil([&] { return frames > 0; }, 60000)) {
            return fail("no picture reached the controller within a minute");
        }
        QElapsedTimer session;
        session.start();
        std::vector<Sample> samples;
        int minutesTold = 0;
        while (session.elapsed() < static_cast<qint64>(minutes) * 60'000) {
            spinUntil([] { return false; }, kSampleMs);
            if (!c.session() || host.state() == QProcess::NotRunning) {
                status = fail("the session ended before its time");
                break;
            }
            const double minute = static_cast<double>(session.elapsed()) / 60'000.0;
            samples.push_back(
                {minute, residentMib(QCoreApplication::applicationPid()), residentMib(host.processId())});
            if (static_cast<int>(minute) > minutesTold) {
                minutesTold = static_cast<int>(minute);
                const QSize picture = c.videoRenderer()->frameSize();
                std::fprintf(stderr,
                             "minute %d: controller %.1f MiB, host %.1f MiB, %zu pictures, now %dx%d\n",
                             minutesTold, samples.back().controller, samples.back().host, frames,
                             picture.width(), picture.height());
            }
        }
        if (status == 0) {
            for (const int m : {2, 5, 10, 20}) {
                if (m <= minutes) {
                    figure(QStringLiteral("controller_rss_mib_%1min").arg(m), at(samples, m).controller,
                           "MiB");
                    figure(QStringLiteral("host_rss_mib_%1min").arg(m), at(samples, m).host, "MiB");
                }
            }
            const double from = std::min(kSettledMinute, minutes / 2.0);
            figure(QStringLiteral("controller_rss_slope_mib_per_min"),
                   slope(samples, from, &Sample::controller), "MiB/min");
            figure(QStringLiteral("controller_rss_peak_mib"), peak(samples, &Sample::controller), "MiB");
            figure(QStringLiteral("host_rss_slope_mib_per_min"), slope(samples, from, &Sample::host),
                   "MiB/min");
            figure(QStringLiteral("host_rss_peak_mib"), peak(samples, &Sample::host), "MiB");
            figure(QStringLiteral("frames_per_s"),
                   static_cast<double>(frames) / (static_cast<double>(session.elapsed()) / 1000.0), "1/s");
        }
        c.end(c.ownStopCode());
        spinUntil([&] { return !c.session(); }, 10000);
    }
    host.terminate();
    host.waitForFinished(10000);
    return status;
}
