#pragma once
// MAC addresses of wake targets and the magic packet that wakes one.
#include <QByteArray>
#include <QString>
#include <optional>

namespace corvane::wol {

// Six parts separated by ":" or "-" (not both), each one or two hex digits.
std::optional<QByteArray> parseMac(const QString& text);
// Six bytes naming one adapter: not a group address (which includes broadcast), not all zero.
bool usableMac(const QByteArray& mac);
bool usableMacText(const QString& text);
// "aa:bb:cc:dd:ee:01".
QString formatMac(const QByteArray& mac);
// Six bytes 0xFF, then the MAC sixteen times: 102 bytes. Throws ArgumentError for a MAC that is
// not six bytes long.
QByteArray magicPacket(const QByteArray& mac);

}  // namespace corvane::wol
