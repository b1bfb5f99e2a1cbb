#include "ui/shell/hub_view.h"

#include "desk/desk_client.h"
#include "unattended/policy.h"

namespace corvane::ui {

HubView hubView(const DeskClient& c) {
    HubView v;
    v.online = c.online();
    v.connecting = c.connecting();
    v.initializing = c.initializing();
    v.replaced = c.replaced();
    v.everOnline = c.everOnline();
    v.reconnectScheduled = c.reconnectScheduled();
    v.reconnectingByItself = c.reconnectingByItself();
    v.connectProblem = c.connectProblem();
    v.blockedNotice = c.blockedNotice();
    v.display = c.display();
    v.error = c.error();
    v.keyringWaits = c.keyringWaits();
    v.publicId = c.publicId();
    v.deviceName = c.deviceName();
    v.hasSession = c.session().has_value();
    v.pending = c.pending();
    v.host = c.host();
    v.sessionUnattended = c.sessionUnattended();
    v.requesting = c.requesting();
    v.peerName = c.peerName();
    v.lastTarget = c.lastTarget();
    v.requestDeadline = c.requestDeadline();
    v.refusalAction = c.refusalAction();
    v.hostNotice = c.hostNotice();
    v.hostNoticeAt = c.hostNoticeAt();
    v.updateRequired = c.updateRequired();
    v.advertiseUnattended = c.advertiseUnattended();
    const unattended::UnattendedPolicy& policy = c.policy();
    v.policy = UnattendedPolicy{policy.enabled, policy.paused, static_cast<int>(policy.grants.size()),
                                policy.password != nullptr};
    v.controllerAuth = c.controllerAuth();
    return v;
}

}  // namespace corvane::ui
