#pragma once
// The input messages the remote view builds from local pointer, wheel and key events, and the
// rules that pick them. Everything else in a message is added by DeskClient::sendInput.
#include <QKeyEvent>
#include <QPoint>
#include <QPointF>
#include <optional>

#include "corvane/json/strict.h"

namespace corvane::ui {

// The remote button of a press: a mouse sends its primary (0), middle (1) or secondary (2) button
// alone and nothing for any other button or several at once; a touch or pen press is the
// secondary or middle button when that one is held, else 0.
std::optional<int> remoteButton(bool mouse, Qt::MouseButtons buttons);

// The scroll of one wheel event in logical pixels, positive towards the right and the bottom:
// the pixel delta when the device gives one, else 100 pixels per wheel notch of 120 units.
QPointF wheelDelta(QPoint pixelDelta, QPoint angleDelta);

json::Json pointerMove(QPointF point);
json::Json pointerDown(QPointF point, int button);
// "x" and "y" only when the release lies on the picture.
json::Json pointerUp(int button, std::optional<QPointF> point);
json::Json wheel(QPointF delta);
json::Json releaseAll();

// A key-down (not a repeat) of Escape or F11: leaves full screen.
bool leavesFullscreen(const QKeyEvent& event);

}  // namespace corvane::ui
