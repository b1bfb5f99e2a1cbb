#pragma once
// What a wake target tells the service about itself (its MACs and IPv4 network), how it picks them
// from its adapters, and the service's "wol.wake" message to a helper desk.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

#include "wake_on_lan/ipv4_net.h"

namespace corvane::wol {

struct WolTarget {
    QStringList macs;  // one to four, as formatMac writes them
    Ipv4Net network;
    nlohmann::ordered_json toJson() const;
    bool operator==(const WolTarget&) const = default;
};

// One address of an adapter that carries a default route.
struct WolAdapter {
    QString mac;  // as the system reported it
    std::optional<Ipv4Net> network;
    int metric = 0;  // route metric plus interface metric
    QStringList otherMacs;
};

// The adapters of the lowest metric's network (link-local ones after others of equal metric), with
// their usable MACs: none when no adapter qualifies.
std::optional<WolTarget> pickWolTarget(const QList<WolAdapter>& adapters);

struct WakePush {
    QList<QByteArray> macs;
    Ipv4Net network;
    QString wakeId;
};

// The service's "wol.wake" message; none when any part of it is not acceptable.
std::optional<WakePush> parseWakePush(const nlohmann::ordered_json& message);

}  // namespace corvane::wol
