// How many desks one service keeps online and heartbeating at once. Registers the desks, connects
// and authenticates them in waves, then keeps them all heartbeating as idle desks do (each every
// 10 s, at its own moment) and measures the echo latency and the service's processor share.
//   bench_service_desks [desks] [seconds]   (default 10000 desks, 30 s of heartbeats)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>

#include "bench_client.h"
#include "loop_threads.h"
#include "report.h"
#include "service_process.h"

using namespace corvane::service::bench;

namespace {
constexpr int kThreads = 4;
constexpr int kConnectingPerThread = 64;
constexpr int kHeartbeatPeriodMs = 10'000;
constexpr int kTickMs = 100;
constexpr int kSlots = kHeartbeatPeriodMs / kTickMs;

// The desks of one loop thread, each with the time its last heartbeat left.
struct ThreadDesks {
    std::vector<std::unique_ptr<SignalingDesk>> desks;
    std::vector<qint64> sentAtUs;
    std::vector<qint64> latenciesUs;
    std::size_t started = 0;
    std::function<void()> connectMore;
    std::unique_ptr<QTimer> ticker;
    int tick = 0;
};
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_NO_GLIB", "1");  // see the service's main: the GLib dispatcher scales badly with sockets
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10'000;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    if (raiseDescriptorLimit() < count + 256) {
        std::fprintf(stderr, "bench_service_desks: the descriptor limit is too low for %d desks\n", count);
        return 1;
    }
    // All the desks come from one loopback address: lift the per-address limits.
    ServiceProcess service({QStringLiteral("--connections-per-address"), QString::number(count + 100),
                            QStringLiteral("--new-desks-per-minute"), QString::number(count + 100)});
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

    std::atomic<int> online{0};
    std::atomic<int> echoes{0};
    std::atomic<bool> measuring{false};
    QElapsedTimer clock;
    clock.start();
    LoopThreads threads(kThreads);
    std::vector<ThreadDesks> perThread(kThreads);
    elapsed.restart();
    threads.runOnEach([&](int thread) {
        ThreadDesks& mine = perThread[static_cast<std::size_t>(thread)];
        for (int i = thread; i < count; i += kThreads) {
            const std::size_t index = mine.desks.size();
            mine.desks.push_back(std::make_unique<SignalingDesk>(
                identities[static_cast<std::size_t>(i)], [&, index](SignalingDesk&, const Json& message) {
                    const std::string type = message.value("type", "");
                    if (type == "heartbeat") {
                        ++echoes;
                        if (measuring) {
                            mine.latenciesUs.push_back(clock.nsecsElapsed() / 1000 - mine.sentAtUs[index]);
                        }
                    } else if (type == "authenticated") {
                        ++online;
                        mine.connectMore();
                    }
                }));
        }
        mine.sentAtUs.assign(mine.desks.size(), 0);
        // A new desk starts connecting whenever one finishes, kConnectingPerThread at a time.
        mine.connectMore = [&mine, port = service.port()] {
            if (mine.started < mine.desks.size()) {
                mine.desks[mine.started++]->connectTo(port);
            }
        };
        for (int i = 0; i < kConnectingPerThread; ++i) {
            mine.connectMore();
        }
    });
    spinUntil([&] { return online == count; }, 300'000);
    report("service.desk_connects_per_second", online * 1000.0 / std::max<qint64>(1, elapsed.elapsed()),
           "authentications/s");

    // Every tick, the desks of one slot heartbeat: each desk once per period, at its own moment.
    threads.runOnEach([&](int thread) {
        ThreadDesks& mine = perThread[static_cast<std::size_t>(thread)];
        mine.ticker = std::make_unique<QTimer>();
        QObject::connect(mine.ticker.get(), &QTimer::timeout, [&mine, &clock] {
            const std::size_t slot = static_cast<std::size_t>(mine.tick++ % kSlots);
            for (std::size_t i = slot; i < mine.desks.size(); i += kSlots) {
                if (mine.desks[i]->open()) {
                    mine.sentAtUs[i] = clock.nsecsElapsed() / 1000;
                    mine.desks[i]->send({{"type", "heartbeat"}});
                }
            }
        });
        mine.ticker->start(kTickMs);
    });
    spinUntil([] { return false; }, kHeartbeatPeriodMs);  // every desk heartbeats once before measuring
    const double cpuBefore = service.cpuSeconds();
    echoes = 0;
    measuring = true;
    elapsed.restart();
    spinUntil([] { return false; }, seconds * 1000);
    measuring = false;
    const double window = static_cast<double>(elapsed.elapsed()) / 1000.0;
    const double cpuShare = (service.cpuSeconds() - cpuBefore) / window * 100.0;
    const int answered = echoes;

    std::vector<qint64> latencies;
    threads.runOnEach([&](int thread) {
        ThreadDesks& mine = perThread[static_cast<std::size_t>(thread)];
        mine.ticker.reset();
        latencies.insert(latencies.end(), mine.latenciesUs.begin(), mine.latenciesUs.end());
    });
    std::sort(latencies.begin(), latencies.end());
    const auto percentile = [&](double p) {
        return latencies.empty()
                   ? 0.0
                   : static_cast<double>(latencies[static_cast<std::size_t>(p * (latencies.size() - 1))]) /
                         1000.0;
    };
    const int expected = static_cast<int>(static_cast<double>(count) * window * 1000.0 / kHeartbeatPeriodMs);
    report("service.desks_online", online, "desks");
    report("service.heartbeats_answered_per_second", answered / window, "heartbeats/s");
    report("service.heartbeat_echo_p50_ms", percentile(0.5), "ms");
    report("service.heartbeat_echo_p99_ms", percentile(0.99), "ms");
    report("service.cpu_percent_while_heartbeating", cpuShare, "%");
    report("service.rss_per_desk_kib", service.residentMiB() * 1024.0 / std::max(1, count), "KiB");
    threads.runOnEach([&](int thread) { perThread[static_cast<std::size_t>(thread)].desks.clear(); });
    return online == count && answered >= expected * 9 / 10 ? 0 : 1;
}
