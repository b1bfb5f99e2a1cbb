#pragma once
// What the desk client is made of: its components, each with its own state and port, and the
// hub's ties to its tabs. Only the desk client's own sources include this; the screens see the
// facade alone (desk/desk_client.h).
#include <QPointer>
#include <memory>

#include "account/account.h"
#include "corvane/async/serial_chain.h"
#include "desk/desk_client.h"
#include "files/file_transfer.h"
#include "hold/held_session.h"
#include "hold/session_hold.h"
#include "input/desk_input_glue.h"
#include "lists/announcements.h"
#include "lists/service_lists.h"
#include "live/live_features.h"
#include "peer/peer_session.h"
#include "presence/desk_identity.h"
#include "presence/presence_flows.h"
#include "presence/service_rest.h"
#include "presence/signaling_link.h"
#include "presence/tab_routing.h"
#include "session_slot/host_consent.h"
#include "session_slot/permission_changes.h"
#include "session_slot/session_ending.h"
#include "session_slot/session_requests.h"
#include "session_slot/session_slot.h"
#include "unattended/unattended_controller.h"
#include "unattended/unattended_host.h"
#include "unattended/unattended_settings.h"
#include "update/install/update_exit.h"
#include "update/update_glue.h"
#include "wake_on_lan/wake_on_lan.h"

namespace corvane {

struct DeskClient::Parts {
    // The hub and its satellites: a satellite knows its hub, the hub its satellites.
    struct Hub {
        QPointer<DeskClient> hubClient;
        QList<DeskClient*> satellites;
        // This tab's sessions and requests (presence/tab_routing.h).
        TabKeys keys;
        std::optional<QString> tabRequestId;
        ClosedRequests closedRequests;
    };
    // The notices the shell shows, and the host's status note.
    struct Notices {
        QString notice;
        int noticeSeq = 0;
        std::optional<milliseconds> noticeAt;
        QString localNotice;
        int localNoticeSeq = 0;
        QString hostNotice;
        std::optional<QDateTime> hostNoticeAt;
    };

    explicit Parts(DeskClient& client)
        : identity(client.secrets_, client.identityPort()),
          signaling(client.signalingPort()),
          rest(client.restPort()) {}

    // Declared in the order they are made; they go in the reverse order.
    DeskIdentity identity;
    SignalingLink signaling;
    std::unique_ptr<PresenceFlows> flows;
    Hub hub;
    Notices notices;
    std::unique_ptr<ServiceLists> lists;
    std::unique_ptr<Account> account;
    std::unique_ptr<Announcements> announcements;
    std::unique_ptr<update::UpdateGlue> updates;  // the hub's, made on first use
    std::unique_ptr<SessionSlot> slot;
    std::unique_ptr<PermissionChanges> permissions;
    std::unique_ptr<SessionRequests> requests;
    std::unique_ptr<HostConsent> consent;
    std::unique_ptr<SessionEnding> ending;
    std::unique_ptr<DeskInputGlue> input;
    std::unique_ptr<SessionHold> hold;
    std::unique_ptr<HeldSession> held;
    SerialChain eventChain;
    // The REST exchanges this client awaits (on the hub's manager); closed first as it goes.
    ServiceRest rest;
    std::unique_ptr<PeerSession> peer;
    std::unique_ptr<files::FileTransfer> files;
    std::unique_ptr<unattended::UnattendedSettings> unattendedSettings;
    std::unique_ptr<unattended::UnattendedController> unattendedController;
    std::unique_ptr<unattended::UnattendedHost> unattendedHost;
    std::unique_ptr<LiveFeatures> live;
    std::unique_ptr<wol::WakeOnLan> wol;  // the hub's, made on first use
    update::UpdateExit updateExit;        // the hub's
};

}  // namespace corvane
