// Sessions carried through their whole road per second: a controller requests, the host accepts,
// the controller ends, and both desks hear every step, over many desk pairs at once. Each desk has
// its own signalling socket and its own keep-alive REST connection.
//   bench_service_sessions [pairs] [seconds] [file|memory]   (default 400 pairs, 10 s, a database file)
// "memory" keeps the database in memory, which shows what storage costs.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "bench_client.h"
#include "loop_threads.h"
#include "report.h"
#include "service_process.h"

using namespace corvane::service::bench;

namespace {

constexpr int kThreads = 4;
const Json kAllCapabilities = {"screen.view",     "input.control", "chat",
                               "files.send",      "files.receive", "clipboard.read",
                               "clipboard.write", "audio.listen"};

struct Shared {
    std::atomic<bool> measuring{false};
    std::atomic<int> authenticated{0};
    std::atomic<int> completed{0};
    std::atomic<int> failures{0};
    QElapsedTimer clock;
    std::mutex cyclesLock;
    std::vector<qint64> cycleUs;
};

// One controller and one host running sessions back to back, on one loop thread.
class Pair {
public:
    Pair(Shared& shared, quint16 port, DeskIdentity controller, DeskIdentity host)
        : shared_(shared),
          controller_(std::move(controller), [this](SignalingDesk& d, const Json& m) { onMessage(d, m); }),
          host_(std::move(host), [this](SignalingDesk& d, const Json& m) { onMessage(d, m); }),
          controllerRest_(port),
          hostRest_(port) {
        controller_.connectTo(port);
        host_.connectTo(port);
    }

    void startCycle() {
        if (!shared_.measuring) {
            return;
        }
        endedHeard_ = 0;
        startedAtUs_ = shared_.clock.nsecsElapsed() / 1000;
        const Json body = {{"targetPublicId", host_.identity.publicId},
                           {"requestId", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
                           {"requestedCapabilities", kAllCapabilities}};
        controllerRest_.call("POST", "/v1/sessions", body, controller_.identity.token, expect(201));
    }

private:
    RestPool::Done expect(int status) {
        return [this, status](int answer, const Json&) {
            if (answer != status) {
                ++shared_.failures;
            }
        };
    }

    void onMessage(SignalingDesk& desk, const Json& message) {
        const std::string type = message.value("type", "");
        if (type == "authenticated") {
            ++shared_.authenticated;
        } else if (type == "session.requested" && &desk == &host_) {
            sessionId_ = message["session"].value("id", "");
            hostRest_.call("POST", "/v1/sessions/" + sessionId_ + "/consent",
                           {{"accept", true}, {"capabilities", {"screen.view", "chat"}}},
                           host_.identity.token, expect(200));
        } else if (type == "session.accepted" && &desk == &controller_) {
            controllerRest_.call("POST", "/v1/sessions/" + sessionId_ + "/end",
                                 {{"reason", "controller_stopped"}}, controller_.identity.token, expect(200));
        } else if (type == "session.ended" && ++endedHeard_ == 2) {
            if (shared_.measuring) {
                ++shared_.completed;
                std::lock_guard<std::mutex> lock(shared_.cyclesLock);
                shared_.cycleUs.push_back(shared_.clock.nsecsElapsed() / 1000 - startedAtUs_);
            }
            startCycle();
        }
    }

    Shared& shared_;
    SignalingDesk controller_;
    SignalingDesk host_;
    HttpConnection controllerRest_;
    HttpConnection hostRest_;
    std::string sessionId_;
    int endedHeard_ = 0;
    qint64 startedAtUs_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_NO_GLIB", "1");  // see the service's main: the GLib dispatcher scales badly with sockets
    QCoreApplication app(argc, argv);
    const int pairCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 400;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const bool inMemory = argc > 3 && std::string(argv[3]) == "memory";
    raiseDescriptorLimit();
    ServiceProcess service(
        {QStringLiteral("--pair-limit"), QStringLiteral("1000000"), QStringLiteral("--requests-per-minute"),
         QStringLiteral("1000000"), QStringLiteral("--new-desks-per-minute"), QStringLiteral("1000000"),
         QStringLiteral("--connections-per-address"), QStringLiteral("1000000")},
        inMemory);
    if (!service.running()) {
        std::fprintf(stderr, "bench_service_sessions: the service did not start\n");
        return 1;
    }
    RestPool rest(service.port(), 4);
    const std::vector<DeskIdentity> identities = registerDesks(rest, pairCount * 2, 24);

    Shared shared;
    LoopThreads threads(kThreads);
    std::vector<std::vector<std::unique_ptr<Pair>>> pairs(kThreads);
    threads.runOnEach([&](int thread) {
        for (int i = thread; i < pairCount; i += kThreads) {
            pairs[static_cast<std::size_t>(thread)].push_back(
                std::make_unique<Pair>(shared, service.port(), identities[static_cast<std::size_t>(2 * i)],
                                       identities[static_cast<std::size_t>(2 * i + 1)]));
        }
    });
    spinUntil([&] { return shared.authenticated == pairCount * 2; }, 60'000);

    shared.clock.start();
    shared.measuring = true;
    threads.runOnEach([&](int thread) {
        for (auto& pair : pairs[static_cast<std::size_t>(thread)]) {
            pair->startCycle();
        }
    });
    spinUntil([&] { return shared.clock.elapsed() >= seconds * 1000LL; }, seconds * 1000 + 1000);
    const double elapsedSeconds = static_cast<double>(shared.clock.elapsed()) / 1000.0;
    shared.measuring = false;
    const int completed = shared.completed;
    threads.runOnEach([&](int thread) { pairs[static_cast<std::size_t>(thread)].clear(); });

    std::vector<qint64> cycles;
    {
        std::lock_guard<std::mutex> lock(shared.cyclesLock);
        cycles = shared.cycleUs;
    }
    std::sort(cycles.begin(), cycles.end());
    const auto percentile = [&](double p) {
        return cycles.empty()
                   ? 0.0
                   : static_cast<double>(cycles[static_cast<std::size_t>(p * (cycles.size() - 1))]) / 1000.0;
    };
    const std::string suffix = inMemory ? "_memory_db" : "";
    report("service.sessions_per_second" + suffix, completed / elapsedSeconds, "sessions/s");
    report("service.session_cycle_p50_ms" + suffix, percentile(0.5), "ms");
    report("service.session_cycle_p99_ms" + suffix, percentile(0.99), "ms");
    report("service.session_failures" + suffix, shared.failures, "requests");
    return shared.failures == 0 && completed > 0 ? 0 : 1;
}
