// The first picture of a session: two desks in this process on the harness's loopback; the host's
// person accepts with the whole screen chosen, and the time runs until the controller's renderer
// has its first decoded frame. The screen stands still meanwhile, as it mostly does when a person
// answers a request. The person reads the request for a second before choosing (--think-ms).
// Figures over 20 sessions, one after the other:
//   rtc.first_picture_ms_p50 / _p90   screen chosen → first decoded frame at the controller
//   rtc.first_picture_connected_ms_p50  screen chosen → the controller's peer connection is up
// Only inside the harness (scripts/sandbox.sh). Usage: bench_first_picture [--sessions N] [--think-ms MS]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "rtc/video_renderer.h"
#include "support/bench_desks.h"

using namespace corvane;
using corvane::bench::BenchDesk;
using corvane::bench::spinUntil;

namespace {

// How long the host's person looks at a request before choosing the screen: a person takes at
// least this long to read who asks and press the button.
constexpr int kThinkMs = 1000;

int fail(const char* what) {
    std::printf("{\"name\":\"rtc.first_picture\",\"error\":\"%s\"}\n", what);
    return 1;
}

double quantile(std::vector<double> samples, double q) {
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1))];
}

void figure(const char* name, double value) {
    std::printf("{\"name\":\"rtc.%s\",\"value\":%.1f,\"unit\":\"ms\"}\n", name, value);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A helper named from outside (a wrapper that starts it slowly, say) is measured instead.
    if (qEnvironmentVariableIsEmpty("CORVANE_INPUT_HELPER")) {
        qputenv("CORVANE_INPUT_HELPER", CORVANE_INPUT_BINARY);
    }
    int sessions = 20;
    int thinkMs = kThinkMs;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--sessions") == 0) {
            sessions = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--think-ms") == 0) {
            thinkMs = std::max(0, std::atoi(argv[i + 1]));
        }
    }
    if (qEnvironmentVariableIsEmpty("CORVANE_SANDBOX_NETNS") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        return fail("runs only inside the harness (scripts/sandbox.sh)");
    }
    service::ServiceConfig config;
    config.port = 0;
    // One pair of desks asks for every session, well within a minute.
    config.limits.pairRequests = sessions + 1;
    config.limits.requestsPerDesk = sessions + 1;
    service::Service service(config);
    const QString endpoint = bench::startLocalService(service);
    if (endpoint.isEmpty()) {
        return fail("the service did not start");
    }
    BenchDesk host(endpoint, QStringLiteral("Host"));
    BenchDesk controller(endpoint, QStringLiteral("Controller"));
    DeskClient& h = *host.client;
    DeskClient& c = *controller.client;
    if (!spinUntil([&] { return h.online() && c.online(); }, 10000)) {
        return fail("the desks did not get online");
    }
    std::vector<double> pictures;
    std::vector<double> connections;
    for (int i = 0; i < sessions; ++i) {
        c.request(h.publicId());
        if (!spinUntil([&] { return h.pending() && c.pending(); }, 5000)) {
            return fail("no request arrived");
        }
        // The host's person reads the request before choosing.
        spinUntil([] { return false; }, thinkMs);
        bool pictured = false;
        QElapsedTimer chosen;
        double connectedMs = -1;
        double pictureMs = -1;
        const auto watch = QObject::connect(c.videoRenderer(), &rtc::VideoRenderer::frameChanged, [&] {
            if (!pictured) {
                pictured = true;
                pictureMs = static_cast<double>(chosen.nsecsElapsed()) / 1e6;
            }
        });
        chosen.start();
        h.consent(true, std::nullopt, ConsentChoice());
        const bool arrived = spinUntil(
            [&] {
                if (connectedMs < 0 && c.peerConnected()) {
                    connectedMs = static_cast<double>(chosen.nsecsElapsed()) / 1e6;
                }
                return pictured;
            },
            10000);
        QObject::disconnect(watch);
        if (!arrived) {
            return fail("no picture arrived within 10 s");
        }
        pictures.push_back(pictureMs);
        connections.push_back(connectedMs >= 0 ? connectedMs : pictureMs);
        c.end(c.ownStopCode());
        if (!spinUntil([&] { return !h.session() && !c.session(); }, 10000)) {
            return fail("a session did not end");
        }
        // The host's capture lets go of the X display in the background.
        spinUntil([] { return false; }, 300);
    }
    figure("first_picture_ms_p50", quantile(pictures, 0.5));
    figure("first_picture_ms_p90", quantile(pictures, 0.9));
    figure("first_picture_connected_ms_p50", quantile(connections, 0.5));
    return 0;
}
