#include "update/install/update_exit.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include "corvane/json/strict.h"

namespace corvane::update {

using std::chrono::milliseconds;

bool UpdateExit::markDeclined(const QString& id) {
    if (declined_.contains(id)) {
        return false;
    }
    declined_.insert(id);
    return true;
}

void UpdateExit::noteQueued(const nlohmann::ordered_json& message) {
    if (json::text(message, "type", 64) != std::optional<std::string>("session.requested")) {
        return;
    }
    const nlohmann::ordered_json* session = json::object(message, "session");
    const std::optional<std::string> id = session != nullptr ? json::text(*session, "id", 128) : std::nullopt;
    if (id && !id->empty()) {
        queuedRequestIds.insert(QString::fromStdString(*id));
    }
}

void UpdateExit::begin(const std::function<void(const QString& id)>& decline) {
    setExiting(true);
    for (const QString& id : QSet<QString>(queuedRequestIds)) {
        decline(id);
    }
}

void UpdateExit::decline(const QString& id, bool ownSession, const std::function<QCoro::Task<>()>& post) {
    queuedRequestIds.remove(id);
    if (id.isEmpty() || ownSession || !markDeclined(id)) {
        return;
    }
    track(post());
}

void UpdateExit::track(QCoro::Task<> call) {
    ++pending_;
    [](QPointer<UpdateExit> self, QCoro::Task<> call) -> QCoro::Task<> {
        try {
            co_await std::move(call);
        } catch (...) {
            // A decline that fails changes nothing: the request ends at the service on its own.
        }
        if (self) {
            --self->pending_;
            emit self->declineDone();
        }
    }(this, std::move(call));
}

QCoro::Task<bool> UpdateExit::declinesSettled(milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    while (pending_ > 0) {
        const milliseconds left = limit - milliseconds(clock.elapsed());
        if (left <= milliseconds(0)) {
            co_return false;
        }
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(left);
        connect(this, &UpdateExit::declineDone, &wake, [&wake] { wake.start(0); });
        co_await wake;
    }
    co_return true;
}

QCoro::Task<> UpdateExit::leave(std::function<void()> begin, std::function<QCoro::Task<>()> close,
                                std::function<void(int)> exitProcess) {
    begin();
    QTimer pause;
    pause.setSingleShot(true);
    pause.start(milliseconds(300));
    co_await pause;
    co_await declinesSettled(milliseconds(2000));
    co_await close();
    exitProcess(0);
}

}  // namespace corvane::update
