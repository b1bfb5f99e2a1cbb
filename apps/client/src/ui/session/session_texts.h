#pragma once
// Texts and layout rules of the session page around the remote view. Pure.
#include <QString>

namespace corvane::ui {

inline constexpr int kSidePanelMinWidth = 900;
inline constexpr int kSidePanelWidth = 360;

// The chat side panel stands beside the remote view only when the session area is wide enough.
bool sidePanelShown(bool chatOpen, int sessionWidth);

// The remote view's line while an unattended session signs in: where the sign-in stands, else
// "Authenticating with the host…".
QString remoteAuthText(const QString& authStatus);

// The line of the bar that leads back to a live session from the other pages.
QString returnBarText(const QString& peerName, bool host, int unreadChat);

}  // namespace corvane::ui
