#pragma once
// Colours read back from a grabbed picture: what most of an area is, and how near any of its
// pixels comes to a colour.
#include <QColor>
#include <QImage>
#include <QMap>
#include <algorithm>
#include <cstdlib>

namespace corvane::testing {

inline int colourDistance(QRgb a, const QColor& b) {
    return std::max(
        {std::abs(qRed(a) - b.red()), std::abs(qGreen(a) - b.green()), std::abs(qBlue(a) - b.blue())});
}

// The colour most pixels of the area have: what a text stands on.
inline QColor mostCommonColour(const QImage& picture, const QRect& area) {
    QMap<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[picture.pixel(x, y) | 0xff000000u];
        }
    }
    QRgb most = 0;
    int seen = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > seen) {
            seen = it.value();
            most = it.key();
        }
    }
    return QColor::fromRgb(most);
}

// How near the nearest pixel of the area comes to `colour` (0: exactly drawn).
inline int nearestTo(const QImage& picture, const QRect& area, const QColor& colour) {
    int nearest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            nearest = std::min(nearest, colourDistance(picture.pixel(x, y), colour));
        }
    }
    return nearest;
}

}  // namespace corvane::testing
