#pragma once
// What a close of the signalling socket by the service means for this desk.
#include <QString>

namespace corvane {

enum class CloseKind { Lost, SignedOut, DeskBlocked, Restarting, Replaced };

CloseKind classifyClose(int code, const QString& reason);

// The close code the service sent. Qt 6.4 does not know 1012 ("service restart") and reports it as
// a protocol error 1002 whose reason says the code was invalid; of the codes the service sends, that
// is the only one Qt rejects.
int sentCloseCode(int reportedCode, const QString& reportedReason);

}  // namespace corvane
