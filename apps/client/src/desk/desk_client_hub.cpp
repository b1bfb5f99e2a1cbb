// The hub and its satellites: one extra client per session tab, sharing the hub's socket.
#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
#include "wire/endpoints.h"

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
    tab->parts_->hub.hubClient = this;
    tab->adoptHub();
    tab->link().online = link().online;
    tab->link().display = QStringLiteral("Ready to connect");
    QObject::connect(tab, &DeskClient::changed, this, &DeskClient::changed);
    parts_->hub.satellites.append(tab);
    emit changed();
    return tab;
}

QCoro::Task<> DeskClient::closeSession(DeskClient* tab) {
    if (!parts_->hub.satellites.contains(tab)) {
        co_return;
    }
    if (!tab->parts_->slot->hasSession() && tab->parts_->hub.tabRequestId) {
        parts_->hub.closedRequests.note(*tab->parts_->hub.tabRequestId, now());
    }
    if (tab->parts_->slot->hasSession() && !tab->ending()) {
        co_await tab->end(tab->ownStopCode());
    }
    parts_->hub.satellites.removeOne(tab);
    QObject::disconnect(tab, nullptr, this, nullptr);
    emit changed();
    tab->dropTab();
    tab->deleteLater();
}

void DeskClient::dropTab() {
    parts_->held->clearHold();
    parts_->slot->forgetOwnRequest();
    parts_->hold->stopLines();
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
    parts_->lists->adopt(*hub()->parts_->lists);
    initializing_ = false;
}

void DeskClient::rememberOwnRequest(const QString& requestId) {
    parts_->hub.keys.noteRequest(requestId);
    if (isSatellite()) {
        parts_->hub.tabRequestId = requestId;
    }
}

DeskClient* DeskClient::satelliteFor(const Json& message) const {
    if (parts_->hub.satellites.isEmpty()) {
        return nullptr;
    }
    const TabRoute route = tabRouteOf(message, identity().deviceId);
    for (DeskClient* tab : parts_->hub.satellites) {
        if (tab->parts_->hub.keys.owns(route)) {
            return tab;
        }
    }
    return nullptr;
}

bool DeskClient::cancelClosedRequest(const Json& message) {
    if (json::text(message, "type", 64) != std::optional<std::string>("session.requested") ||
        parts_->hub.closedRequests.empty()) {
        return false;
    }
    const TabRoute route = tabRouteOf(message, identity().deviceId);
    if (!route.requestKey || !parts_->hub.closedRequests.take(*route.requestKey)) {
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

bool DeskClient::multiOffered() const {
    return hub()->link().serverFeatures.contains(QStringLiteral("session.multi"));
}

bool DeskClient::canOpenSession() const {
    const DeskClient* h = hub();
    const bool hubHosts = h->host();
    return h->link().online && multiOffered() && !updateRequired() && !hubHosts &&
           controllerSessionCount() < kMaxTabs && h->parts_->hub.satellites.size() < kMaxTabs;
}

int DeskClient::controllerSessionCount() const {
    const DeskClient* h = hub();
    int count = h->parts_->slot->hasSession() && !h->host() ? 1 : 0;
    for (const DeskClient* tab : h->parts_->hub.satellites) {
        count += tab->parts_->slot->hasSession() ? 1 : 0;
    }
    return count;
}

QString DeskClient::tabLabel() const {
    return parts_->slot->tabLabel();
}

}  // namespace corvane
