#include "update/install/close_for_exit.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <vector>

#include "desk/desk_client.h"

namespace corvane::update {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kEndWait{1400};

bool closing(const DeskClient& client) {
    return client.session().has_value() || client.ending();
}

QCoro::Task<> endAndWait(QPointer<DeskClient> client) {
    if (!client->ending()) {
        client->end(QStringLiteral("app_closed"));
    }
    QElapsedTimer clock;
    clock.start();
    while (client && client->ending()) {
        const milliseconds left = kEndWait - milliseconds(clock.elapsed());
        if (left <= milliseconds(0)) {
            co_return;
        }
        // Wakes at the deadline, or at once after a change of the client.
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(left);
        QObject::connect(client.data(), &DeskClient::changed, &wake, [&wake] { wake.start(0); });
        co_await wake;
    }
}

}  // namespace

QCoro::Task<> closeForExit(DeskClient& client) {
    // Every task starts at once; they are awaited together afterwards.
    std::vector<QCoro::Task<>> ends;
    for (DeskClient* tab : client.satellites()) {
        if (closing(*tab)) {
            ends.push_back(closeForExit(*tab));
        }
    }
    if (closing(client)) {
        ends.push_back(endAndWait(&client));
    }
    for (QCoro::Task<>& end : ends) {
        co_await std::move(end);
    }
}

}  // namespace corvane::update
