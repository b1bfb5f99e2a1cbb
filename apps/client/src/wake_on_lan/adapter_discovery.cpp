#include "wake_on_lan/adapter_discovery.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>

namespace corvane::wol {

namespace {

constexpr unsigned kRouteUp = 0x1;

QList<InterfaceFacts> systemInterfaces() {
    QList<InterfaceFacts> facts;
    for (const QNetworkInterface& each : QNetworkInterface::allInterfaces()) {
        InterfaceFacts interface {
            each.name(), each.hardwareAddress(),
                each.flags().testFlags(QNetworkInterface::IsUp | QNetworkInterface::IsRunning), {}
        };
        for (const QNetworkAddressEntry& entry : each.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                interface.ipv4.append({entry.ip().toString(), entry.prefixLength()});
            }
        }
        facts.append(interface);
    }
    return facts;
}

}  // namespace

QList<DefaultRoute> parseDefaultRoutes(const QString& procNetRoute) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QList<DefaultRoute> routes;
    const QStringList lines = procNetRoute.split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) {  // the first line names the columns
        const QStringList fields = lines[i].trimmed().split(blanks, Qt::SkipEmptyParts);
        if (fields.size() < 8) {
            continue;
        }
        bool destinationRead = false;
        bool flagsRead = false;
        bool metricRead = false;
        bool maskRead = false;
        const uint destination = fields[1].toUInt(&destinationRead, 16);
        const uint flags = fields[3].toUInt(&flagsRead, 16);
        const int metric = fields[6].toInt(&metricRead);
        const uint mask = fields[7].toUInt(&maskRead, 16);
        if (destinationRead && flagsRead && metricRead && maskRead && destination == 0 && mask == 0 &&
            (flags & kRouteUp) != 0) {
            routes.append({fields[0], metric});
        }
    }
    return routes;
}

QList<WolAdapter> adaptersFor(const QList<DefaultRoute>& routes, const QList<InterfaceFacts>& interfaces) {
    QList<WolAdapter> adapters;
    for (const DefaultRoute& route : routes) {
        const auto interface =
            std::find_if(interfaces.begin(), interfaces.end(),
                         [&](const InterfaceFacts& each) { return each.name == route.interfaceName; });
        if (interface == interfaces.end() || !interface->up) {
            continue;
        }
        for (const auto& [address, prefix] : interface->ipv4) {
            adapters.append({interface->mac, Ipv4Net::of(address, prefix), route.metric, {}});
        }
    }
    return adapters;
}

std::optional<WolTarget> discoverWolTarget() {
    QFile file(QStringLiteral("/proc/net/route"));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return pickWolTarget(
        adaptersFor(parseDefaultRoutes(QString::fromLatin1(file.readAll())), systemInterfaces()));
}

QList<Ipv4Net> localNetworks() {
    QList<Ipv4Net> networks;
    for (const InterfaceFacts& interface : systemInterfaces()) {
        for (const auto& [address, prefix] : interface.ipv4) {
            if (const auto network = Ipv4Net::of(address, prefix); network && !networks.contains(*network)) {
                networks.append(*network);
            }
        }
    }
    return networks;
}

std::optional<quint32> localAddressOn(const Ipv4Net& network) {
    for (const InterfaceFacts& interface : systemInterfaces()) {
        for (const auto& [address, prefix] : interface.ipv4) {
            if (const auto value = ipv4ToInt(address); value && network.contains(*value)) {
                return value;
            }
        }
    }
    return std::nullopt;
}

}  // namespace corvane::wol
