// DeskClient: leaving for an update. The sequence and its waits are update/install's UpdateExit
// and closeForExit; the client marks itself, refuses and declines requests meanwhile.
#include <QCoreApplication>

#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
#include "update/install/close_for_exit.h"

namespace corvane {

QCoro::Task<> DeskClient::exitForUpdate() {
    DeskClient* h = hub();
    std::function<void(int)> exit = h->exitProcess;
    if (!exit) {
        exit = [](int code) { QCoreApplication::exit(code); };
    }
    co_await h->parts_->updateExit.leave([h] { h->beginExitForUpdate(); }, [h] { return h->closeForExit(); },
                                         exit);
}

namespace {

// The service ends a request declined on the way out, with "app_closed".
QCoro::Task<> declineAppClosed(QPointer<DeskClient> client, QString id) {
    if (client) {
        const Json body = {{"reason", "app_closed"}};
        co_await client->api("POST", DeskClient::sessionPath(id, "end"), body);
    }
}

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
    return hub()->parts_->updateExit.exiting();
}

void DeskClient::updateQuitting(bool quitting) {
    if (quitting) {
        hub()->beginExitForUpdate();
    } else {
        hub()->parts_->updateExit.setExiting(false);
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
    parts_->updateExit.begin([this](const QString& id) { declineOnQuit(id); });
}

void DeskClient::declineOnQuit(const QString& id) {
    hub()->parts_->updateExit.decline(
        id, parts_->slot->hasSession() && parts_->slot->sessionId() == id,
        [client = QPointer<DeskClient>(this), id] { return declineAppClosed(client, id); });
}

}  // namespace corvane
