#pragma once
// The route of the candidate pair a connection uses, as the status lines show it.
#include <optional>

#include <QString>

#include "rtc/stats_report.h"

namespace corvane::rtc {

class ConnectionRoute {
public:
    ConnectionRoute(QString localType, QString remoteType, QString relayProtocol)
        : localType_(std::move(localType)),
          remoteType_(std::move(remoteType)),
          relayProtocol_(std::move(relayProtocol)) {}

    const QString& localType() const { return localType_; }
    const QString& remoteType() const { return remoteType_; }
    const QString& relayProtocol() const { return relayProtocol_; }

    bool relayed() const;
    QString label() const;  // "Relayed (TURN)" or "Direct"
    // "local=host remote=host", plus " relayProtocol=udp" when known; equal texts mean one route.
    QString toString() const;

private:
    QString localType_;
    QString remoteType_;
    QString relayProtocol_;
};

// The route of the selected candidate pair: the pair a transport report names (a later transport
// wins), else the first nominated, succeeded pair. None when the pair or either candidate report is
// missing.
std::optional<ConnectionRoute> selectedRoute(const StatsReports& reports);

}  // namespace corvane::rtc
