#pragma once
// Where the remote picture stands in the remote view: the size of the box that shows it, whether
// that box overflows the view in actual size, and which point of the picture a local position
// hits. Pure, so the mapping is tested without a display.
#include <QPointF>
#include <QSizeF>
#include <optional>

namespace corvane::ui {

// Width of the scrollbar strips along the right and bottom edges in actual size, logical pixels.
inline constexpr int kScrollStrip = 14;

// The fractions (0..1, both ends included) of a picture of video size (w, h) shown fitted whole
// and centred (letter-boxed) in a box of view size (vw, vh) at local position (x, y); none off the
// picture, and none while any size is not a finite number above 0.
std::optional<QPointF> videoPoint(double x, double y, double vw, double vh, double w, double h);

struct SurfaceLayout {
    bool actualSize = false;  // actual size is in force
    QSizeF view;              // the box that shows the picture
    bool horizontalOverflow = false;
    bool verticalOverflow = false;
};

// What the view shows now.
struct SurfaceInput {
    bool actualSizeChosen = false;
    QSizeF video;    // the current picture, video pixels; empty before the first frame
    QSizeF largest;  // the largest picture seen
    bool signedIn = true;
    bool streamAttached = false;
    double pixelRatio = 1;
    QSizeF allowed;  // the whole area of the view
};

// Actual size holds only while the picture is known: one video pixel of the largest picture per
// physical pixel, overflowing the allowed area where it is larger. Otherwise the box is the area.
SurfaceLayout surfaceLayout(const SurfaceInput& input);

// The largest picture seen so far after one of size current: only a wider picture raises it.
QSizeF grownLargest(const QSizeF& largest, const QSizeF& current);

}  // namespace corvane::ui
