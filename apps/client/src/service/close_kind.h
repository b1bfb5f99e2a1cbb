#pragma once
// What a close of the signalling socket by the service means for this desk.
#include <QString>

namespace corvane {

enum class CloseKind { Lost, SignedOut, DeskBlocked, Restarting, Replaced };

CloseKind classifyClose(int code, const QString& reason);

}  // namespace corvane
