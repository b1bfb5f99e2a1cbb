// A live session held through a restart of the service: from the moment the service takes work
// again until both desks have claimed the session back. The peer connection is stood in for (it
// connects at once), so the figure is the signalling side alone. One JSON line per figure.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "support/bench_desks.h"

using namespace corvane;
using corvane::bench::BenchDesk;
using corvane::bench::spinUntil;

namespace {

bool fail(const char* what) {
    std::printf("{\"name\":\"client.session_resume\",\"error\":\"%s\"}\n", what);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    service::ServiceConfig config;
    config.port = 0;
    config.limits.setGrace(15);
    config.limits.restartWindowMs = 300;
    service::Service service(config);
    const QString endpoint = bench::startLocalService(service);
    if (endpoint.isEmpty()) {
        return 1;
    }
    // The peer connection is stood in for: it connects at once.
    const auto connectAtOnce = [](DeskClient& desk) {
        desk.startPeer = [](DeskClient& self) -> QCoro::Task<> {
            self.onPeerConnected();
            co_return;
        };
    };
    BenchDesk host(endpoint, QStringLiteral("Host"), connectAtOnce);
    BenchDesk controller(endpoint, QStringLiteral("Controller"), connectAtOnce);
    DeskClient& h = *host.client;
    DeskClient& c = *controller.client;
    if (!spinUntil([&] { return h.online() && c.online(); }, 10000)) {
        return fail("the desks did not get online") ? 0 : 1;
    }
    c.request(h.publicId());
    if (!spinUntil([&] { return h.pending(); }, 5000)) {
        return fail("no request arrived") ? 0 : 1;
    }
    h.consent(true, std::nullopt, ConsentChoice());
    if (!spinUntil([&] { return h.peerConnected() && c.peerConnected(); }, 5000)) {
        return fail("the session did not start") ? 0 : 1;
    }
    spinUntil([] { return false; }, 300);  // let the connected reports reach the service

    constexpr int kRuns = 15;
    std::vector<double> samples;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer sinceRestart;
        sinceRestart.start();
        service.restart();
        if (!spinUntil([&] { return h.heldSessionId() && c.heldSessionId(); }, 3000)) {
            return fail("the session was not held") ? 0 : 1;
        }
        if (!spinUntil([&] { return !h.heldSessionId() && !c.heldSessionId() && h.session() && c.session(); },
                       12000)) {
            return fail("the session did not resume") ? 0 : 1;
        }
        samples.push_back(static_cast<double>(sinceRestart.nsecsElapsed()) / 1e6 -
                          static_cast<double>(config.limits.restartWindowMs));
        spinUntil([] { return false; }, 200);
    }
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[static_cast<std::size_t>(q * (samples.size() - 1))]; };
    std::printf(
        "{\"name\":\"client.service_back_to_session_resumed_ms_p50\",\"value\":%.1f,\"unit\":\"ms\"}\n",
        at(0.5));
    std::printf(
        "{\"name\":\"client.service_back_to_session_resumed_ms_p90\",\"value\":%.1f,\"unit\":\"ms\"}\n",
        at(0.9));
    return 0;
}
