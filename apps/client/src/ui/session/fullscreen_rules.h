#pragma once
// The full-screen view's geometry and texts: where the pull-down handle stands along the top
// edge, where a panel or bubble under it goes, and what the bubble and the handle say.
#include <QRect>
#include <QSize>
#include <QString>

namespace corvane::ui {

constexpr int kHandleWidth = 200;
constexpr int kPanelTop = 32;
constexpr int kBubbleTop = 36;

// The handle's centre x in a view `width` wide, from its position as a fraction of the width: it
// keeps a margin of (width − 200) / 4, at most 140, from both edges, and is centred when the view
// leaves it no room to move.
double handleCentre(double width, double fraction);

// A child that would like to be `wanted` large, placed under the handle `top` from the top edge
// of a view: at most view width − 16 wide and view height − top − 8 high, centred on the handle
// and kept 8 from both edges.
QRect belowHandle(QSize view, double centre, int top, QSize wanted);

// The bubble's text: the toolbar notice when there is one, else the hint while it shows.
QString fullscreenBubbleText(const QString& notice, bool hintVisible);
// The panel's status line when no notice stands.
QString fullscreenToolbarHint();
// What a screen reader says of the handle.
QString handleAccessibleName(const QString& peerName, int unread, bool offerWaiting);

}  // namespace corvane::ui
