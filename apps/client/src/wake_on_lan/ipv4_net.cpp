#include "wake_on_lan/ipv4_net.h"

#include <QRegularExpression>
#include <QStringList>

namespace corvane::wol {

std::optional<quint32> ipv4ToInt(const QString& text) {
    static const QRegularExpression part(QStringLiteral("^[0-9]{1,3}$"));
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4) {
        return std::nullopt;
    }
    quint32 value = 0;
    for (const QString& each : parts) {
        if (!part.match(each).hasMatch() || each.toUInt() > 255) {
            return std::nullopt;
        }
        value = (value << 8) | each.toUInt();
    }
    return value;
}

QString intToIpv4(quint32 value) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(value >> 24)
        .arg((value >> 16) & 0xFF)
        .arg((value >> 8) & 0xFF)
        .arg(value & 0xFF);
}

bool Ipv4Net::wakeable() const {
    const quint32 first = address >> 24;
    return prefix >= 8 && prefix <= 30 && first != 0 && first != 127 && first < 224;
}

std::optional<Ipv4Net> Ipv4Net::of(const QString& address, int prefix) {
    const auto value = ipv4ToInt(address);
    if (!value || prefix < 0 || prefix > 32) {
        return std::nullopt;
    }
    Ipv4Net net{0, prefix};
    net.address = *value & net.mask();
    return net;
}

std::optional<Ipv4Net> Ipv4Net::parse(const QString& text) {
    static const QRegularExpression prefixPart(QStringLiteral("^[0-9]{1,2}$"));
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 2 || !prefixPart.match(parts[1]).hasMatch()) {
        return std::nullopt;
    }
    const auto net = of(parts[0], parts[1].toInt());
    if (!net || net->address != ipv4ToInt(parts[0])) {
        return std::nullopt;
    }
    return net;
}

}  // namespace corvane::wol
