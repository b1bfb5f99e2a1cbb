// The hub and its satellites: one extra client per session tab, sharing the hub's socket.
#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "wire/desk_ids.h"
#include "wire/endpoints.h"
#include "wire/names.h"

namespace corvane {

namespace {

constexpr int kMaxTabs = 10;

std::optional<QString> textMember(const Json& object, const char* key) {
    if (auto text = json::text(object, key, 1024)) {
        return QString::fromStdString(*text);
    }
    return std::nullopt;
}

}  // namespace

DeskClient* DeskClient::openSession() {
    if (isSatellite()) {
        return hub()->openSession();
    }
    DeskClientSetup setup = setup_;
    setup.servicesEnabled = false;
    setup.background = false;
    setup.clock = &SteadyClock::instance();
    auto* tab = new DeskClient(setup);
    tab->hub_.hubClient = this;
    tab->adoptHub();
    tab->link().online = link().online;
    tab->link().display = QStringLiteral("Ready to connect");
    QObject::connect(tab, &DeskClient::changed, this, &DeskClient::changed);
    hub_.satellites.append(tab);
    emit changed();
    return tab;
}

QCoro::Task<> DeskClient::closeSession(DeskClient* tab) {
    if (!hub_.satellites.contains(tab)) {
        co_return;
    }
    if (!tab->hasSession() && tab->hub_.tabRequestId) {
        noteClosedRequest(*tab->hub_.tabRequestId);
    }
    if (tab->hasSession() && !tab->ending()) {
        co_await tab->end(tab->ownStopCode());
    }
    hub_.satellites.removeOne(tab);
    QObject::disconnect(tab, nullptr, this, nullptr);
    emit changed();
    tab->dropTab();
    tab->deleteLater();
}

void DeskClient::dropTab() {
    clearHold();
    forgetOwnRequest();
    stopHoldLines();
}

void DeskClient::adoptHub() {
    const DeskClient* h = hub();
    identity().endpoint = h->identity().endpoint;
    identity().deviceName = h->identity().deviceName;
    identity().publicId = h->identity().publicId;
    identity().deviceId = h->identity().deviceId;
    identity().relayOnly = h->identity().relayOnly;
    identity().configuredWebOrigin = h->identity().configuredWebOrigin;
    link().serverFeatures = h->link().serverFeatures;
    link().graceSeconds = h->link().graceSeconds;
    link().relayAvailable = h->link().relayAvailable;
    link().everOnline = h->link().everOnline;
    adoptHubLists();
    initializing_ = false;
}

void DeskClient::rememberOwnRequest(const QString& requestId) {
    hub_.keys.noteRequest(requestId);
    if (isSatellite()) {
        hub_.tabRequestId = requestId;
    }
}

DeskClient* DeskClient::satelliteFor(const Json& message) const {
    if (hub_.satellites.isEmpty()) {
        return nullptr;
    }
    const TabRoute route = tabRouteOf(message, identity().deviceId);
    for (DeskClient* tab : hub_.satellites) {
        if (tab->hub_.keys.owns(route)) {
            return tab;
        }
    }
    return nullptr;
}

bool DeskClient::cancelClosedRequest(const Json& message) {
    if (json::text(message, "type", 64) != std::optional<std::string>("session.requested") ||
        hub_.closedRequests.empty()) {
        return false;
    }
    const TabRoute route = tabRouteOf(message, identity().deviceId);
    if (!route.requestKey || !hub_.closedRequests.take(*route.requestKey)) {
        return false;
    }
    const auto sessionId = textMember(*json::object(message, "session"), "id");  // a request key names one
    if (sessionId && !sessionId->isEmpty()) {
        auto cancel = [](DeskClient* client, QString id) -> QCoro::Task<> {
            const QString path =
                QStringLiteral("/v1/sessions/%1/end").arg(QString::fromUtf8(QUrl::toPercentEncoding(id)));
            const Json body = {{"reason", "request_cancelled"}};
            try {
                co_await client->api("POST", path, body);
            } catch (...) {
                // The request ends at the service on its own when it expires.
            }
        };
        cancel(this, *sessionId);
    }
    return true;
}

void DeskClient::noteClosedRequest(const QString& requestId) {
    hub_.closedRequests.note(requestId, now());
}

QCoro::Task<> DeskClient::hubAuthenticated(Json message) {
    if (!isSatellite()) {
        co_return;
    }
    QPointer<DeskClient> guard(this);
    adoptHub();
    link().online = true;
    const bool held = heldSessionId().has_value();
    bool resumed = false;
    if (held) {
        const std::optional<Json> answer =
            resumeAnswerFor(message, hub()->link().resumeClaims, heldSessionId());
        resumed = co_await finishHold(answer);
        if (!guard) {
            co_return;
        }
    }
    co_await retryPendingEndReport();
    if (!guard) {
        co_return;
    }
    if (hasSession() && !pending() && (!held || resumed)) {
        link().display = peerInterrupted()
                             ? QStringLiteral("The connection was interrupted. Waiting for it to come back…")
                             : QStringLiteral("Connected");
    }
    emit changed();
}

void DeskClient::hubLost(std::optional<int> code, bool mayHold, bool wasOnline,
                         std::optional<milliseconds> lastIncoming) {
    link().online = false;
    if (lastIncoming) {
        link().lastIncoming = lastIncoming;
    }
    if (hasSession()) {
        if (mayHold && (heldSessionId() || (wasOnline && canHold(code)))) {
            if (!heldSessionId()) {
                startHold(code);
            }
            setDisplay(holdingDisplay());
        } else if (!ending()) {
            end(QStringLiteral("connection_lost"));
        }
    }
    emit changed();
}

bool DeskClient::multiOffered() const {
    return hub()->link().serverFeatures.contains(QStringLiteral("session.multi"));
}

bool DeskClient::canOpenSession() const {
    const DeskClient* h = hub();
    const bool hubHosts =
        h->slot_->session && textMember(*h->slot_->session, "hostDeviceId") == h->identity().deviceId;
    return h->link().online && multiOffered() && !updateRequired() && !hubHosts &&
           controllerSessionCount() < kMaxTabs && h->hub_.satellites.size() < kMaxTabs;
}

int DeskClient::controllerSessionCount() const {
    const DeskClient* h = hub();
    int count =
        h->slot_->session && textMember(*h->slot_->session, "hostDeviceId") != h->identity().deviceId ? 1 : 0;
    for (const DeskClient* tab : h->hub_.satellites) {
        count += tab->hasSession() ? 1 : 0;
    }
    return count;
}

QString DeskClient::tabLabel() const {
    if (slot_->session) {
        const bool hosting = textMember(*slot_->session, "hostDeviceId") == identity().deviceId;
        const Json* name = json::member(*slot_->session, hosting ? "controllerName" : "hostName");
        const QString shown = displayName(name != nullptr ? *name : Json());
        if (!shown.isEmpty()) {
            return shown;
        }
        if (auto id = textMember(*session(), hosting ? "controllerPublicId" : "hostPublicId")) {
            const QString formatted = formatDeskId(*id);
            if (!formatted.isEmpty()) {
                return formatted;
            }
        }
    }
    // Before the session is known (or when it names no desk ID): the desk this tab asked for.
    const QString asked = formatDeskId(lastTarget());
    return asked.isEmpty() ? QStringLiteral("New session") : asked;
}

}  // namespace corvane
