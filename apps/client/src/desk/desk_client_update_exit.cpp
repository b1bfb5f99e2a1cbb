// DeskClient: leaving for an update. The sequence and its waits are update/install's UpdateExit
// and closeForExit; the client marks itself, refuses and declines requests meanwhile.
#include <QCoreApplication>
#include <QUrl>

#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "update/install/close_for_exit.h"

namespace corvane {

QCoro::Task<> DeskClient::exitForUpdate() {
    DeskClient* h = hub();
    std::function<void(int)> exit = h->exitProcess;
    if (!exit) {
        exit = [](int code) { QCoreApplication::exit(code); };
    }
    co_await h->updateExit_.leave([h] { h->beginExitForUpdate(); }, [h] { return h->closeForExit(); }, exit);
}

namespace {

// The client and its tabs, each as the quitting sees it.
void addClosing(DeskClient* client, std::vector<update::ClosingClient>& clients) {
    for (DeskClient* tab : client->satellites()) {
        addClosing(tab, clients);
    }
    const QPointer<DeskClient> guard(client);
    clients.push_back(update::ClosingClient{
        [guard] { return guard && guard->session().has_value(); },
        [guard] { return guard && guard->ending(); },
        [guard](const QString& reason) {
            if (guard) {
                guard->end(reason);
            }
        },
        [guard](QObject* receiver, std::function<void()> callback) {
            return guard ? QObject::connect(guard.data(), &DeskClient::changed, receiver, std::move(callback))
                         : QMetaObject::Connection();
        }});
}

}  // namespace

QCoro::Task<> DeskClient::closeForExit() {
    std::vector<update::ClosingClient> clients;
    addClosing(this, clients);
    return update::closeForExit(std::move(clients));
}

bool DeskClient::exitingForUpdate() const {
    return hub()->updateExit_.exiting();
}

void DeskClient::updateQuitting(bool quitting) {
    if (quitting) {
        hub()->beginExitForUpdate();
    } else {
        hub()->updateExit_.setExiting(false);
    }
}

void DeskClient::rememberLeftover(const QString& path) {
    try {
        setPreference(QStringLiteral("updateLeftover"), path);
    } catch (...) {
        // Only the tidying at the next start depends on it.
    }
}

void DeskClient::beginExitForUpdate() {
    updateExit_.setExiting(true);
    for (const QString& id : QSet<QString>(updateExit_.queuedRequestIds)) {
        declineOnQuit(id);
    }
}

void DeskClient::declineOnQuit(const QString& id) {
    update::UpdateExit& exit = hub()->updateExit_;
    exit.queuedRequestIds.remove(id);
    if (id.isEmpty() || (hasSession() && sessionId() == id) || !exit.markDeclined(id)) {
        return;
    }
    exit.track([](QPointer<DeskClient> client, QString id) -> QCoro::Task<> {
        if (client) {
            const QString path =
                QStringLiteral("/v1/sessions/%1/end").arg(QString::fromUtf8(QUrl::toPercentEncoding(id)));
            const Json body = {{"reason", "app_closed"}};
            co_await client->api("POST", path, body);
        }
    }(this, id));
}

void DeskClient::noteQueuedRequest(const Json& message) {
    if (json::text(message, "type", 64) != std::optional<std::string>("session.requested")) {
        return;
    }
    const Json* session = json::object(message, "session");
    const std::optional<std::string> id = session != nullptr ? json::text(*session, "id", 128) : std::nullopt;
    if (id && !id->empty()) {
        hub()->updateExit_.queuedRequestIds.insert(QString::fromStdString(*id));
    }
}

}  // namespace corvane
