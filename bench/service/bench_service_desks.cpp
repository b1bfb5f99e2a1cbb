// How many desks one service keeps online and heartbeating at once. Registers the desks, connects
// and authenticates them in waves, then runs heartbeat rounds in which every desk sends a heartbeat
// and waits for its echo, the way desks keep their signalling watchdog fed.
//   bench_service_desks [desks]   (default 10000)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

#include "BenchClient.h"
#include "Report.h"
#include "ServiceProcess.h"

using namespace corvane::service::bench;

int main(int argc, char** argv) {
    qputenv("QT_NO_GLIB", "1");  // see the service's main: the GLib dispatcher scales badly with sockets
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10'000;
    constexpr int kConnectingAtOnce = 256;
    constexpr int kRounds = 3;
    if (raiseDescriptorLimit() < count + 256) {
        std::fprintf(stderr, "bench_service_desks: the descriptor limit is too low for %d desks\n", count);
        return 1;
    }
    ServiceProcess service;
    if (!service.running()) {
        std::fprintf(stderr, "bench_service_desks: the service did not start\n");
        return 1;
    }
    RestPool rest(service.port(), 4);

    QElapsedTimer elapsed;
    elapsed.start();
    const std::vector<DeskIdentity> identities = registerDesks(rest, count, 24);
    report("service.desk_registrations_per_second", count * 1000.0 / std::max<qint64>(1, elapsed.elapsed()),
           "registrations/s");

    int echoes = 0;
    std::vector<std::unique_ptr<SignalingDesk>> desks;
    desks.reserve(identities.size());
    for (const auto& identity : identities) {
        desks.push_back(std::make_unique<SignalingDesk>(identity, [&](SignalingDesk&, const Json& message) {
            if (message.value("type", "") == "heartbeat") {
                ++echoes;
            }
        }));
    }
    elapsed.restart();
    std::size_t next = 0;
    int online = 0;
    while (next < desks.size() || online < count) {
        online = static_cast<int>(std::count_if(desks.begin(), desks.begin() + static_cast<long>(next),
                                                [](const auto& d) { return d->authenticated; }));
        while (next < desks.size() && static_cast<int>(next) - online < kConnectingAtOnce) {
            desks[next++]->connectTo(service.port());
        }
        if (!spinUntil([] { return false; }, 5) && elapsed.elapsed() > 300'000) {
            break;
        }
    }
    report("service.desk_connects_per_second", online * 1000.0 / std::max<qint64>(1, elapsed.elapsed()),
           "authentications/s");

    double slowestRoundMs = 0;
    for (int round = 0; round < kRounds; ++round) {
        echoes = 0;
        elapsed.restart();
        for (auto& desk : desks) {
            if (desk->open()) {
                desk->send({{"type", "heartbeat"}});
            }
        }
        spinUntil([&] { return echoes >= online; }, 30'000);
        slowestRoundMs = std::max<double>(slowestRoundMs, static_cast<double>(elapsed.elapsed()));
        spinUntil([] { return false; }, 1'000);  // desks heartbeat every few seconds, not back to back
    }
    report("service.desks_online", echoes, "desks");
    report("service.heartbeat_round_ms", slowestRoundMs, "ms");
    report("service.rss_per_desk_kib", service.residentMiB() * 1024.0 / std::max(1, echoes), "KiB");
    return echoes == count ? 0 : 1;
}
