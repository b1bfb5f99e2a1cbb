// The facade's one-line reads of its components' state, and the few facts of the slot and the
// link other parts of the client set.
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"

namespace corvane {

QString DeskClient::endpoint() const {
    return identity().endpoint;
}

QString DeskClient::deviceName() const {
    return identity().deviceName;
}

QString DeskClient::publicId() const {
    return identity().publicId;
}

QString DeskClient::deviceId() const {
    return identity().deviceId;
}

int DeskClient::keyringWaits() const {
    return identity().keyringWaits;
}

bool DeskClient::relayOnly() const {
    return identity().relayOnly;
}

QString DeskClient::display() const {
    return link().display;
}

bool DeskClient::online() const {
    return link().online;
}

bool DeskClient::everOnline() const {
    return link().everOnline;
}

bool DeskClient::connecting() const {
    return link().connecting;
}

bool DeskClient::replaced() const {
    return link().replaced;
}

bool DeskClient::reconnectScheduled() const {
    return parts_->signaling.timers().reconnectScheduled();
}

bool DeskClient::offlineChosen() const {
    return link().offlineChosen;
}

QString DeskClient::connectProblem() const {
    return link().connectProblem;
}

const QStringList& DeskClient::serverFeatures() const {
    return link().serverFeatures;
}

int DeskClient::graceSeconds() const {
    return link().graceSeconds;
}

std::optional<bool> DeskClient::relayAvailable() const {
    return link().relayAvailable;
}

int DeskClient::generation() const {
    return link().generation;
}

bool DeskClient::isSatellite() const {
    return parts_->hub.hubClient != nullptr;
}

DeskClient* DeskClient::hub() {
    return parts_->hub.hubClient != nullptr ? parts_->hub.hubClient.data() : this;
}

const DeskClient* DeskClient::hub() const {
    return parts_->hub.hubClient != nullptr ? parts_->hub.hubClient.data() : this;
}

const QList<DeskClient*>& DeskClient::satellites() const {
    return parts_->hub.satellites;
}

bool DeskClient::boundToAccount() const {
    return identity().boundToAccount;
}

const std::optional<Json>& DeskClient::session() const {
    return parts_->slot->session;
}

bool DeskClient::active() const {
    return parts_->slot->session.has_value() && !pending();
}

bool DeskClient::ending() const {
    return parts_->slot->ending;
}

bool DeskClient::requesting() const {
    return parts_->slot->requesting;
}

QString DeskClient::lastTarget() const {
    return parts_->slot->lastTarget;
}

bool DeskClient::lastUnattended() const {
    return parts_->slot->unattendedRequest;
}

std::optional<QString> DeskClient::refusalAction() const {
    return parts_->slot->refusalAction;
}

QString DeskClient::endReason() const {
    return parts_->slot->endReason;
}

std::optional<QDateTime> DeskClient::requestDeadline() const {
    return parts_->slot->requestDeadline;
}

bool DeskClient::permissionsUnsynced() const {
    return parts_->slot->permissionsUnsynced;
}

OwnRefusal DeskClient::ownRefusal(const QString& deskId) const {
    return parts_->slot->refusals.ownRefusal(deskId);
}

std::optional<QString> DeskClient::heldSessionId() const {
    return parts_->hold->heldSessionId();
}

bool DeskClient::holdsSession() const {
    return parts_->hold->heldSessionId().has_value();
}

bool DeskClient::serviceRestarting() const {
    return parts_->hold->serviceRestarting();
}

files::FileTransfer& DeskClient::files() {
    return *parts_->files;
}

IdentityState& DeskClient::identity() {
    return parts_->identity.state();
}

const IdentityState& DeskClient::identity() const {
    return parts_->identity.state();
}

LinkState& DeskClient::link() {
    return parts_->signaling.state();
}

const LinkState& DeskClient::link() const {
    return parts_->signaling.state();
}

void DeskClient::setDisplay(const QString& text) {
    link().display = text;
}

}  // namespace corvane
