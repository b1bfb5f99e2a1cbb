#pragma once
// What the benchmarks of desk clients share: the local service on a free loopback port, desks
// whose stored state lives in memory, and a wait that runs the event loop meanwhile.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <memory>

#include "desk/desk_client.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "service.h"

namespace corvane::bench {

// Starts the service on a free loopback port; its endpoint, or an empty text (with the reason on
// standard error) when it did not start.
inline QString startLocalService(service::Service& service) {
    QString problem;
    if (!service.start(&problem)) {
        std::fprintf(stderr, "service: %s\n", qPrintable(problem));
        return {};
    }
    return QStringLiteral("http://127.0.0.1:%1").arg(service.port());
}

// A desk named `name` against `endpoint`; `prepare` adjusts its client before it starts.
struct BenchDesk {
    platform::MemoryPreferences preferences;
    platform::MemorySecureStore secrets;
    std::unique_ptr<DeskClient> client;

    BenchDesk(const QString& endpoint, const QString& name,
              const std::function<void(DeskClient&)>& prepare = {}) {
        preferences.setValue("endpoint", endpoint);
        preferences.setValue("name", name);
        DeskClientSetup setup;
        setup.servicesEnabled = true;
        setup.preferences = &preferences;
        setup.secrets = &secrets;
        client = std::make_unique<DeskClient>(setup);
        if (prepare) {
            prepare(*client);
        }
        client->initialize();
    }
};

// Runs the event loop until the condition holds (true) or `limitMs` passed (false).
template <typename Condition>
bool spinUntil(Condition condition, int limitMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limitMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 2);
    }
    return true;
}

}  // namespace corvane::bench
