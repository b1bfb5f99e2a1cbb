#pragma once
// What the application tells the runner for its tray: the unattended-access and sessions lines,
// the action the tray would offer, and the close flags. Pure: built from plain facts of the hub,
// its satellites and the unattended policy (tray_facts.h reads them off the clients).
#include <QList>
#include <QString>
#include <QVariantMap>

namespace corvane {

struct TrayClientFacts {
    bool hasSession = false;
    bool pending = false;  // a request is waiting
    bool host = false;
    bool held = false;  // held through a signalling outage
    bool unattendedSession = false;
    bool awaitingAuth = false;
    bool canControl = false;
    bool offerWaiting = false;  // an incoming file offer not yet accepted, and no file being saved
    QString peer;
};

struct TrayUnattendedFacts {
    bool enabled = false;
    bool paused = false;
    bool hasMethod = false;  // a trusted device or a password
    bool advertised = false;
    bool online = false;
};

struct TrayState {
    QString unattended;
    QString session;
    bool keepRunning = false;
    QString action;
    QString actionLabel;
    bool canEnd = false;
    bool canHide = true;
    bool endOnClose = false;

    bool operator==(const TrayState&) const = default;
    QVariantMap toMap() const;
};

// `satellites` in tab order.
TrayState trayStateOf(const TrayUnattendedFacts& unattended, const TrayClientFacts& hub,
                      const QList<TrayClientFacts>& satellites);

}  // namespace corvane
