// The permission changes' place in the desk client (session_slot/permission_changes.h), and the
// lines that tell each side what the session allows now.
#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
#include "rtc/connection_route.h"
#include "session/capabilities.h"
#include "session/permission_rules.h"
#include "session/status_line.h"
#include "session_slot/permission_changes.h"
#include "unattended/controller_sign_in.h"
#include "unattended/unattended_access.h"

namespace corvane {

bool DeskClient::hostAuthorized() const {
    // An attended session from its start, an unattended one once its sign-in succeeded; neither
    // once its end begins.
    if (!host() || ending()) {
        return false;
    }
    return !sessionUnattended() || parts_->unattendedHost->signedIn();
}

bool DeskClient::awaitingAuth() const {
    return parts_->slot->hasSession() && !host() && sessionUnattended() &&
           controllerAuth() != unattended::ControllerAuthState::Authenticated;
}

void DeskClient::setUpPermissions() {
    parts_->permissions = std::make_unique<PermissionChanges>(
        *parts_->slot,
        PermissionPort{
            .post = [this](QString path, Json body) { return api("POST", std::move(path), std::move(body)); },
            .held = [this] { return heldSessionId().has_value(); },
            .hostAuthorized = [this] { return hostAuthorized(); },
            .awaitingAuth = [this] { return awaitingAuth(); },
            .localCapabilities = [this] { return localCapabilities(); },
            .setControl = [this](bool on) { return setControl(on); },
            .setAudio = [this](bool on) { return setAudio(on); },
            .sendControl = [this](const Json& message) { return parts_->peer->sendControl(message); },
            .followSet =
                [this] {
                    // The input gate and the host's queue follow the set at once.
                    emit permissionsChanged();
                    parts_->live->capabilitiesChanged();
                    if (host()) {
                        parts_->peer->applyLocalAudio();
                    } else {
                        parts_->peer->applyRemoteAudio();
                    }
                },
            .followHelperGrant = [this] { parts_->input->followHelperGrant(); },
            .notify = [this](const QString& text) { notify(text); },
            .changed = [this] { emit changed(); },
        });
}

QCoro::Task<> DeskClient::setPermission(QString capability, bool on, std::optional<QString> sessionId) {
    return parts_->permissions->setPermission(std::move(capability), on, std::move(sessionId));
}

bool DeskClient::remoteControlLive() const {
    return active() && hostAuthorized() && capabilities().contains(kControlCapability);
}

QStringList DeskClient::hostPermissionChoices() const {
    if (!active() || !hostAuthorized()) {
        return {};
    }
    return corvane::hostPermissionChoices(parts_->slot->requestedCapabilities(), localCapabilities(),
                                          inputSupported() && parts_->input->controlEligible(),
                                          sharingAudio() || canStartSoundLater());
}

QString DeskClient::controllerStatusLine() const {
    ControllerStatus status;
    status.live =
        parts_->slot->hasSession() && !host() && peerConnected() && !peerInterrupted() && !awaitingAuth();
    status.holdLine = holdLine();
    status.partnerAwayLine = partnerAwayLine();
    status.reconnectedRecently = reconnectedRecently();
    status.unattended = sessionUnattended();
    status.peerName = peerName();
    status.hostPublicId = parts_->slot->hasSession() ? textOf(*session(), "hostPublicId") : QString();
    status.canControl = canControl();
    status.controlSeen = parts_->slot->controlSeen;
    status.offered = parts_->slot->offeredCapabilities;
    status.hostHelper = parts_->input->hostHelper();
    if (const auto known = route()) {
        status.routeLabel = known->label();
    }
    status.display = link().display;
    return corvane::controllerStatusLine(status);
}

QString DeskClient::controllerSummary() const {
    return corvane::controllerSummary(controllerStatusLine(), parts_->live->receivingVideo()
                                                                  ? std::optional<QString>(qualityText())
                                                                  : std::nullopt);
}

}  // namespace corvane
