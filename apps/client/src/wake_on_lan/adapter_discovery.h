#pragma once
// Finds the adapter through which this computer reaches the internet, as a wake target: the
// interfaces that carry an IPv4 default route, their MAC and their IPv4 networks.
#include <QList>
#include <QString>
#include <optional>

#include "wake_on_lan/wol_target.h"

namespace corvane::wol {

struct DefaultRoute {
    QString interfaceName;
    int metric = 0;
    bool operator==(const DefaultRoute&) const = default;
};

// The IPv4 default routes of a /proc/net/route text (destination and mask 0, route up).
QList<DefaultRoute> parseDefaultRoutes(const QString& procNetRoute);

struct InterfaceFacts {
    QString name;
    QString mac;
    bool up = false;                      // up and running
    QList<std::pair<QString, int>> ipv4;  // address and prefix
};

// One adapter row per IPv4 address of every running interface a default route goes through.
QList<WolAdapter> adaptersFor(const QList<DefaultRoute>& routes, const QList<InterfaceFacts>& interfaces);

// This computer's target, from /proc/net/route and the system's interface list; none when there
// is no default route through an adapter with a usable MAC and a network a packet can reach.
std::optional<WolTarget> discoverWolTarget();

// The IPv4 networks of this computer's interfaces, each address with its own prefix.
QList<Ipv4Net> localNetworks();

// The first IPv4 address of this computer on the network, in interface and address order.
std::optional<quint32> localAddressOn(const Ipv4Net& network);

}  // namespace corvane::wol
