#include "ui/session/surface_geometry.h"

#include <algorithm>
#include <cmath>

namespace corvane::ui {
namespace {

bool positive(double value) {
    return std::isfinite(value) && value > 0;
}

}  // namespace

std::optional<QPointF> videoPoint(double x, double y, double vw, double vh, double w, double h) {
    if (!positive(vw) || !positive(vh) || !positive(w) || !positive(h)) {
        return std::nullopt;
    }
    const double scale = std::min(vw / w, vh / h);
    const double px = (x - (vw - w * scale) / 2) / (w * scale);
    const double py = (y - (vh - h * scale) / 2) / (h * scale);
    if (!std::isfinite(px) || !std::isfinite(py)) {
        return std::nullopt;
    }
    if (px < 0 || px > 1 || py < 0 || py > 1) {
        return std::nullopt;
    }
    return QPointF(px, py);
}

SurfaceLayout surfaceLayout(const SurfaceInput& input) {
    SurfaceLayout layout;
    layout.actualSize = input.actualSizeChosen && input.video.width() > 0 && input.video.height() > 0 &&
                        input.signedIn && input.streamAttached;
    if (!layout.actualSize) {
        layout.view = input.allowed;
        return layout;
    }
    const double ratio = input.pixelRatio > 0 ? input.pixelRatio : 1;
    layout.view = QSizeF(input.largest.width() / ratio, input.largest.height() / ratio);
    layout.horizontalOverflow = layout.view.width() > input.allowed.width();
    layout.verticalOverflow = layout.view.height() > input.allowed.height();
    return layout;
}

QSizeF grownLargest(const QSizeF& largest, const QSizeF& current) {
    return current.width() > largest.width() ? current : largest;
}

}  // namespace corvane::ui
