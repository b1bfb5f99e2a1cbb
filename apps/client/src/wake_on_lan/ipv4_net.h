#pragma once
// IPv4 addresses and networks as the wake-on-LAN roles exchange them: "192.168.1.0/24".
#include <QString>
#include <QtGlobal>
#include <optional>

namespace corvane::wol {

// The big-endian number of a dotted address: four parts of 1-3 digits, each at most 255.
std::optional<quint32> ipv4ToInt(const QString& text);
QString intToIpv4(quint32 value);

struct Ipv4Net {
    quint32 address = 0;  // host bits always zero
    int prefix = 0;       // 0..32

    quint32 mask() const { return prefix == 0 ? 0 : ~quint32(0) << (32 - prefix); }
    QString broadcast() const { return intToIpv4(address | ~mask()); }
    QString text() const { return intToIpv4(address) + QLatin1Char('/') + QString::number(prefix); }
    bool contains(quint32 value) const { return (value & mask()) == address; }
    // A network a magic packet may be sent to: a prefix of 8 to 30, not "this network", not
    // loopback and not multicast or above.
    bool wakeable() const;
    bool operator==(const Ipv4Net&) const = default;

    // The network of an address: the address with its host bits cleared.
    static std::optional<Ipv4Net> of(const QString& address, int prefix);
    // "a.b.c.d/n" where a.b.c.d is already the network address.
    static std::optional<Ipv4Net> parse(const QString& text);
};

}  // namespace corvane::wol
