#include "update/install/close_for_exit.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>

namespace corvane::update {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kEndWait{1400};

bool closing(const ClosingClient& client) {
    return client.hasSession() || client.ending();
}

QCoro::Task<> endAndWait(ClosingClient client) {
    if (!client.ending()) {
        client.end(QStringLiteral("app_closed"));
    }
    QElapsedTimer clock;
    clock.start();
    while (client.ending()) {
        const milliseconds left = kEndWait - milliseconds(clock.elapsed());
        if (left <= milliseconds(0)) {
            co_return;
        }
        // Wakes at the deadline, or at once after a change of the client.
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(left);
        client.onChanged(&wake, [&wake] { wake.start(0); });
        co_await wake;
    }
}

}  // namespace

QCoro::Task<> closeForExit(std::vector<ClosingClient> clients) {
    // Every task starts at once; they are awaited together afterwards.
    std::vector<QCoro::Task<>> ends;
    for (const ClosingClient& client : clients) {
        if (closing(client)) {
            ends.push_back(endAndWait(client));
        }
    }
    for (QCoro::Task<>& end : ends) {
        co_await std::move(end);
    }
}

}  // namespace corvane::update
