// Start → online of a desk on loopback: a fresh desk (registration included) and a known desk
// (its identity kept), each from initialize() to the service's "authenticated". One JSON line per
// figure.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "support/bench_desks.h"

using namespace corvane;

namespace {

struct Storage {
    platform::MemoryPreferences preferences;
    platform::MemorySecureStore secrets;
};

// Milliseconds from initialize() until online, or -1 when it did not get there within 10 s.
double startToOnline(Storage& storage, const QString& endpoint) {
    storage.preferences.setValue("endpoint", endpoint);
    DeskClientSetup setup;
    setup.servicesEnabled = true;
    setup.preferences = &storage.preferences;
    setup.secrets = &storage.secrets;
    QElapsedTimer timer;
    timer.start();
    DeskClient desk(setup);
    desk.initialize();
    while (!desk.online() && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return desk.online() ? static_cast<double>(timer.nsecsElapsed()) / 1e6 : -1;
}

void report(const char* name, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[static_cast<std::size_t>(q * (samples.size() - 1))]; };
    std::printf("{\"name\":\"client.%s_ms_p50\",\"value\":%.2f,\"unit\":\"ms\"}\n", name, at(0.5));
    std::printf("{\"name\":\"client.%s_ms_p90\",\"value\":%.2f,\"unit\":\"ms\"}\n", name, at(0.9));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr int kRuns = 40;
    service::ServiceConfig config;
    config.port = 0;
    // Every run registers a fresh desk from the one loopback address, within well under a minute.
    config.limits.registrationsPerAddress = kRuns;
    service::Service service(config);
    const QString endpoint = bench::startLocalService(service);
    if (endpoint.isEmpty()) {
        return 1;
    }
    std::vector<double> fresh;
    std::vector<double> known;
    for (int i = 0; i < kRuns; ++i) {
        Storage storage;
        fresh.push_back(startToOnline(storage, endpoint));
        known.push_back(startToOnline(storage, endpoint));
    }
    if (std::count(fresh.begin(), fresh.end(), -1) > 0 || std::count(known.begin(), known.end(), -1) > 0) {
        std::printf("{\"name\":\"client.start_to_online\",\"error\":\"a desk did not get online\"}\n");
        return 1;
    }
    report("start_to_online_new_desk", fresh);
    report("start_to_online_known_desk", known);
    return 0;
}
