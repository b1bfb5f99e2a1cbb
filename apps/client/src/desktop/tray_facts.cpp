#include "desktop/tray_facts.h"

#include <QPointer>
#include <vector>

#include "desk/desk_client.h"
#include "files/file_transfer.h"
#include "unattended/policy.h"

namespace corvane {

namespace {

TrayClientFacts factsOf(DeskClient& client) {
    TrayClientFacts facts;
    facts.hasSession = client.session().has_value();
    facts.pending = client.pending();
    facts.host = client.host();
    facts.held = client.heldSessionId().has_value();
    facts.unattendedSession =
        facts.hasSession && client.session()->value("mode", std::string()) == std::string("unattended");
    facts.awaitingAuth = client.awaitingAuth();
    facts.canControl = client.canControl();
    const files::IncomingFile* offer = client.files().incomingFile();
    facts.offerWaiting = offer != nullptr && !offer->accepted() && !client.files().savingFile();
    facts.peer = client.peerName();
    return facts;
}

}  // namespace

TrayState trayStateOf(DeskClient& hub) {
    const unattended::UnattendedPolicy& policy = hub.policy();
    const TrayUnattendedFacts unattended{.enabled = policy.enabled,
                                         .paused = policy.paused,
                                         .hasMethod = policy.hasMethod(),
                                         .advertised = hub.advertiseUnattended(),
                                         .online = hub.online()};
    QList<TrayClientFacts> satellites;
    for (DeskClient* satellite : hub.satellites()) {
        satellites << factsOf(*satellite);
    }
    return trayStateOf(unattended, factsOf(hub), satellites);
}

void endSessionsOnClose(DeskClient& hub) {
    QList<DeskClient*> clients = hub.satellites();
    clients << &hub;
    for (DeskClient* client : clients) {
        if (client->session().has_value() && !client->ending()) {
            client->end(QStringLiteral("app_closed"));
        }
    }
}

QCoro::Task<> endSessionsForQuit(DeskClient& hub) {
    std::vector<QCoro::Task<>> ends;
    if (hub.session().has_value()) {
        const bool hostingLive = hub.host() && !hub.pending();
        ends.push_back(hub.end(hostingLive ? QStringLiteral("host_stopped") : QStringLiteral("app_closed")));
    }
    for (DeskClient* satellite : hub.satellites()) {
        if (satellite->session().has_value()) {
            ends.push_back(satellite->end(QStringLiteral("app_closed")));
        }
    }
    for (QCoro::Task<>& end : ends) {
        co_await std::move(end);
    }
}

QCoro::Task<> endSessionsFromTray(DeskClient& hub) {
    QPointer<DeskClient> self(&hub);
    if (self->session().has_value()) {
        co_await self->end(self->ownStopCode());
    }
    if (self == nullptr) {
        co_return;
    }
    QList<QPointer<DeskClient>> satellites;
    for (DeskClient* satellite : self->satellites()) {
        satellites << satellite;
    }
    for (const QPointer<DeskClient>& satellite : satellites) {
        if (satellite != nullptr && satellite->session().has_value()) {
            co_await satellite->end(satellite->ownStopCode());
        }
    }
}

}  // namespace corvane
