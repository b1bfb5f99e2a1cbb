#pragma once
// The frame's texts: the header's status, the Home badge and the unread descriptions.
#include <QString>

#include "ui/shell/hub_view.h"

namespace corvane::ui {

// From the hub alone: online, replaced elsewhere, reconnecting (or not connected before the first
// success), else offline.
QString headerStatus(const HubView& hub);

// "2 new messages · File offer waiting"; empty when nothing waits.
QString unreadText(int unread, bool offerWaiting);
// "Home, 1 new message" or the name alone.
QString unreadName(const QString& name, int unread, bool offerWaiting);
// Home carries a badge while a live session's chat or offer waits and another page is shown.
bool homeBadged(bool liveSession, int page, int unread, bool offerWaiting);
// "!" for a waiting offer, else the count, "9+" from ten on.
QString homeBadgeLabel(int unread, bool offerWaiting);

}  // namespace corvane::ui
