#include "presence/close_kind.h"

namespace corvane {

CloseKind classifyClose(int code, const QString& reason) {
    const QString words = reason.trimmed();
    if (code == 1008 && words.compare(QLatin1String("Signed out"), Qt::CaseInsensitive) == 0) {
        return CloseKind::SignedOut;
    }
    if (code == 1008 && words.compare(QLatin1String("Desk blocked"), Qt::CaseInsensitive) == 0) {
        return CloseKind::DeskBlocked;
    }
    if (code == 1012) {
        return CloseKind::Restarting;
    }
    if (code == 4409) {
        return CloseKind::Replaced;
    }
    return CloseKind::Lost;
}

int sentCloseCode(int reportedCode, const QString& reportedReason) {
    if (reportedCode == 1002 && reportedReason.startsWith(QLatin1String("Invalid close code"))) {
        return 1012;
    }
    return reportedCode;
}

}  // namespace corvane
