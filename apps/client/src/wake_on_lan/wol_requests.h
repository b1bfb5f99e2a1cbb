#pragma once
// The service's wake-on-LAN requests. Kept as values: string literals inside a co_await
// expression trip up the compiler.
#include <QByteArray>
#include <QString>

namespace corvane::wol {

inline const QByteArray kGet("GET");
inline const QByteArray kPost("POST");
inline const QByteArray kDelete("DELETE");
inline const QString kTargetPath = QStringLiteral("/v1/devices/me/wol");
inline const QString kReportPath = QStringLiteral("/v1/devices/me/wol/report");
inline const QString kWakePath = QStringLiteral("/v1/wake");

}  // namespace corvane::wol
