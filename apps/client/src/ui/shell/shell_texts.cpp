#include "ui/shell/shell_texts.h"

#include <QStringList>

#include "locale/language.h"

namespace corvane::ui {

QString headerStatus(const HubView& hub) {
    if (hub.online) {
        return corvane::tr(QStringLiteral("Online"));
    }
    if (hub.replaced) {
        return QStringLiteral("This desk went online in another Corvane window or on another computer.");
    }
    if (hub.reconnectScheduled || hub.reconnectingByItself) {
        return corvane::tr(hub.everOnline ? QStringLiteral("Reconnecting…")
                                          : QStringLiteral("Not connected"));
    }
    return corvane::tr(QStringLiteral("Offline"));
}

QString unreadText(int unread, bool offerWaiting) {
    QStringList parts;
    if (unread > 0) {
        parts << QStringLiteral("%1 new %2")
                     .arg(unread)
                     .arg(unread == 1 ? QStringLiteral("message") : QStringLiteral("messages"));
    }
    if (offerWaiting) {
        parts << QStringLiteral("File offer waiting");
    }
    return parts.join(QStringLiteral(" · "));
}

QString unreadName(const QString& name, int unread, bool offerWaiting) {
    const QString text = unreadText(unread, offerWaiting);
    return text.isEmpty() ? name : name + QStringLiteral(", ") + text;
}

bool homeBadged(bool liveSession, int page, int unread, bool offerWaiting) {
    return liveSession && page != 0 && (unread > 0 || offerWaiting);
}

QString homeBadgeLabel(int unread, bool offerWaiting) {
    if (offerWaiting) {
        return QStringLiteral("!");
    }
    return unread >= 10 ? QStringLiteral("9+") : QString::number(unread);
}

}  // namespace corvane::ui
