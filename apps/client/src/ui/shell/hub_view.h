#pragma once
// What the main window reads of the hub, taken in one go: the header, the Home page and the frame
// are pure functions of this, so tests build it by hand instead of driving a client.
#include <QDateTime>
#include <QString>
#include <optional>

#include "unattended/controller_sign_in.h"

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

// Unattended access as this desk has set it up: on, paused, how many trusted devices and whether a
// password opens it.
struct UnattendedPolicy {
    bool enabled = false;
    bool paused = false;
    int grants = 0;
    bool password = false;
};

struct HubView {
    // connection
    bool online = false;
    bool connecting = false;
    bool initializing = false;
    bool replaced = false;
    bool everOnline = false;
    bool reconnectScheduled = false;
    bool reconnectingByItself = false;
    QString connectProblem;
    QString blockedNotice;
    QString display = QStringLiteral("Offline");
    QString error;
    // identity
    int keyringWaits = 0;
    QString publicId;
    QString deviceName;
    // session slot
    bool hasSession = false;
    bool pending = false;
    bool host = false;
    bool sessionUnattended = false;
    bool requesting = false;
    QString peerName;
    QString lastTarget;
    std::optional<QDateTime> requestDeadline;
    std::optional<QString> refusalAction;
    // host side
    QString hostNotice;
    std::optional<QDateTime> hostNoticeAt;
    // updates and unattended access
    bool updateRequired = false;
    bool advertiseUnattended = false;
    std::optional<UnattendedPolicy> policy;
    // where this desk's own unattended sign-in to another desk stands
    unattended::ControllerAuthState controllerAuth = unattended::ControllerAuthState::None;

    // A live session: one that is no longer only requested.
    bool live() const { return hasSession && !pending; }
};

HubView hubView(const DeskClient& client);

}  // namespace corvane::ui
