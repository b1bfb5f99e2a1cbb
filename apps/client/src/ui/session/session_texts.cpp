#include "ui/session/session_texts.h"

namespace corvane::ui {

bool sidePanelShown(bool chatOpen, int sessionWidth) {
    return chatOpen && sessionWidth >= kSidePanelMinWidth;
}

QString remoteAuthText(const QString& authStatus) {
    return authStatus.isEmpty() ? QStringLiteral("Authenticating with the host…") : authStatus;
}

QString returnBarText(const QString& peerName, bool host, int unreadChat) {
    QString text = QStringLiteral("Your session with ") + peerName + QStringLiteral(" goes on. ") +
                   (host ? QStringLiteral("Its screen preview and chat are on Home.")
                         : QStringLiteral("The remote screen is on Home."));
    if (unreadChat >= 1) {
        text += QStringLiteral(" ") + QString::number(unreadChat) + QStringLiteral(" new message") +
                (unreadChat == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(".");
    }
    return text;
}

}  // namespace corvane::ui
