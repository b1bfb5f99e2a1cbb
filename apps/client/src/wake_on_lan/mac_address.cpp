#include "wake_on_lan/mac_address.h"

#include <QRegularExpression>
#include <QStringList>

#include "core/errors.h"

namespace corvane::wol {

std::optional<QByteArray> parseMac(const QString& text) {
    static const QRegularExpression separator(QStringLiteral("[:-]"));
    static const QRegularExpression part(QStringLiteral("^[0-9a-fA-F]{1,2}$"));
    const QString trimmed = text.trimmed();
    if (trimmed.contains(QLatin1Char(':')) && trimmed.contains(QLatin1Char('-'))) {
        return std::nullopt;
    }
    const QStringList parts = trimmed.split(separator);
    if (parts.size() != 6) {
        return std::nullopt;
    }
    QByteArray mac;
    for (const QString& each : parts) {
        if (!part.match(each).hasMatch()) {
            return std::nullopt;
        }
        mac.append(char(each.toUInt(nullptr, 16)));
    }
    return mac;
}

bool usableMac(const QByteArray& mac) {
    return mac.size() == 6 && (quint8(mac[0]) & 1) == 0 &&
           std::any_of(mac.begin(), mac.end(), [](char byte) { return byte != 0; });
}

bool usableMacText(const QString& text) {
    const auto mac = parseMac(text);
    return mac && usableMac(*mac);
}

QString formatMac(const QByteArray& mac) {
    QStringList parts;
    for (const char byte : mac) {
        parts << QStringLiteral("%1").arg(quint8(byte), 2, 16, QLatin1Char('0'));
    }
    return parts.join(QLatin1Char(':'));
}

QByteArray magicPacket(const QByteArray& mac) {
    if (mac.size() != 6) {
        throw ArgumentError(QStringLiteral("mac"), QStringLiteral("A MAC address has six bytes"));
    }
    return QByteArray(6, char(0xFF)) + mac.repeated(16);
}

}  // namespace corvane::wol
