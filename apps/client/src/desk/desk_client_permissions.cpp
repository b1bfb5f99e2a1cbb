// Capability changes during a live session: the host narrows at once and tells the controller,
// the service raises the epoch and sends the new set to both desks. Also the lines that tell
// each side what the session allows now.
#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "presence/retryable.h"
#include "rtc/connection_route.h"
#include "session/permission_rules.h"
#include "session/status_line.h"
#include "unattended/controller_sign_in.h"
#include "unattended/unattended_access.h"

namespace corvane {

namespace {

const QString kControl = QStringLiteral("input.control");
const QString kAudio = QStringLiteral("audio.listen");

}  // namespace

QSet<QString> DeskClient::requestedCaps() const {
    return slot_->requestedCapabilities();
}

bool DeskClient::hostAuthorized() const {
    // An attended session from its start, an unattended one once its sign-in succeeded; neither
    // once its end begins.
    if (!host() || ending()) {
        return false;
    }
    return !sessionUnattended() || unattendedSignedIn();
}

bool DeskClient::awaitingAuth() const {
    return slot_->session && !host() && sessionUnattended() &&
           controllerAuth() != unattended::ControllerAuthState::Authenticated;
}

void DeskClient::refuseWideningWhileHolding() const {
    if (heldSessionId()) {
        throw StateError(
            QStringLiteral("You can allow more once Corvane is back in touch with the service. Turning "
                           "things off and Stop work now."));
    }
}

QCoro::Task<> DeskClient::setPermission(QString capability, bool on, std::optional<QString> sessionId) {
    if (sessionId && *sessionId != this->sessionId()) {
        co_return;
    }
    if (capability == kControl) {
        co_await setControl(on);
        co_return;
    }
    if (capability == kAudio) {
        co_await setAudio(on);
        co_return;
    }
    if (!active() || !hostAuthorized()) {
        co_return;
    }
    if (on && (!requestedCaps().contains(capability) || !localCapabilities().contains(capability))) {
        co_return;
    }
    if (on) {
        refuseWideningWhileHolding();
    }
    QStringList updated = stringsOf(*slot_->session, "capabilities");
    if (on) {
        if (!updated.contains(capability)) {
            updated << capability;
        }
        if (slot_->record && !slot_->record->granted.contains(capability)) {
            slot_->record->granted << capability;
        }
    } else {
        updated.removeAll(capability);
        if (slot_->record) {
            slot_->record->granted.removeAll(capability);
        }
        narrowLocally({capability});
    }
    co_await postPermissions(this->sessionId(), updated, !on);
}

QCoro::Task<> DeskClient::postPermissions(QString id, QStringList capabilities, bool narrowing) {
    if (heldSessionId()) {
        if (narrowing) {
            slot_->permissionsUnsynced = true;
        }
        co_return;
    }
    const Json body = {{"capabilities", jsonList(capabilities)}};
    QPointer<DeskClient> guard(this);
    try {
        co_await api("POST", sessionPath(id, "permissions"), body);
    } catch (...) {
        if (guard && narrowing && sessionId() == id && retryableConnectError(std::current_exception())) {
            slot_->permissionsUnsynced = true;
            co_return;
        }
        throw;
    }
}

void DeskClient::narrowLocally(const QStringList& removed) {
    const std::optional<QStringList> previous = slot_->narrow(removed);
    if (!previous) {
        return;
    }
    afterNarrowing(*previous, false);
    const Json hint = {{"v", 1},
                       {"type", "permission"},
                       {"permissionEpoch", epoch()},
                       {"capabilities", slot_->session->at("capabilities")}};
    sendControl(hint);
    emit changed();
}

void DeskClient::afterNarrowing(const QStringList& previous, bool notice) {
    // The input gate and the host's queue follow the set at once.
    emit permissionsChanged();
    liveCapabilitiesChanged();
    if (host()) {
        applyLocalAudio();
    } else {
        applyRemoteAudio();
    }
    if (!notice || !slot_->session) {
        return;
    }
    if (const auto text = permissionChangeNotice(peerRawName().value_or(QString()), previous,
                                                 stringsOf(*slot_->session, "capabilities"))) {
        notify(*text);
    }
}

void DeskClient::applyPermissions(const Json& message) {
    const bool notice = !host() && !pending() && !awaitingAuth();
    const std::optional<QStringList> previous = slot_->takePermissions(message);
    if (!previous) {
        return;
    }
    afterNarrowing(*previous, notice);
    followHelperGrant();
}

void DeskClient::receivePermissionHint(const Json& message) {
    const std::optional<QStringList> previous = slot_->takeHint(message);
    if (!previous) {
        return;
    }
    afterNarrowing(*previous, !awaitingAuth());
    emit changed();
}

QCoro::Task<> DeskClient::syncPermissions() {
    if (!host() || !slot_->session) {
        co_return;
    }
    slot_->permissionsUnsynced = false;
    const QString id = sessionId();
    const Json body = {{"capabilities", jsonList(stringsOf(*slot_->session, "capabilities"))}};
    QPointer<DeskClient> guard(this);
    try {
        co_await api("POST", sessionPath(id, "permissions"), body);
    } catch (...) {
        if (guard && sessionId() == id && retryableConnectError(std::current_exception())) {
            slot_->permissionsUnsynced = true;
        }
    }
}

bool DeskClient::remoteControlLive() const {
    return active() && hostAuthorized() && capabilities().contains(kControl);
}

QStringList DeskClient::hostPermissionChoices() const {
    if (!active() || !hostAuthorized()) {
        return {};
    }
    return corvane::hostPermissionChoices(requestedCaps(), localCapabilities(),
                                          inputSupported() && controlEligible(),
                                          sharingAudio() || canStartSoundLater());
}

QString DeskClient::controllerStatusLine() const {
    ControllerStatus status;
    status.live = slot_->session && !host() && peerConnected() && !peerInterrupted() && !awaitingAuth();
    status.holdLine = holdLine();
    status.partnerAwayLine = partnerAwayLine();
    status.reconnectedRecently = reconnectedRecently();
    status.unattended = sessionUnattended();
    status.peerName = peerName();
    status.hostPublicId = slot_->session ? textOf(*slot_->session, "hostPublicId") : QString();
    status.canControl = canControl();
    status.controlSeen = slot_->controlSeen;
    status.offered = slot_->offeredCapabilities;
    if (const auto known = route()) {
        status.routeLabel = known->label();
    }
    status.display = link_.display;
    return corvane::controllerStatusLine(status);
}

QString DeskClient::controllerSummary() const {
    return corvane::controllerSummary(
        controllerStatusLine(), receivingVideo() ? std::optional<QString>(qualityText()) : std::nullopt);
}

}  // namespace corvane
