#include "rtc/frame_fit.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace corvane::rtc {
namespace {

// Pictures in flight at once: one being written, one waiting for the UI thread, one shown. More
// only while a slow consumer holds on to them.
constexpr std::size_t kKeptPictures = 3;

}  // namespace

QSize fittedSize(QSize picture, QSize box) {
    if (picture.isEmpty() || box.isEmpty()) {
        return {};
    }
    // Integer cross-multiplication: which side limits the fit does not depend on rounding.
    const qint64 widthAtBoxHeight = qint64(box.height()) * picture.width();
    if (widthAtBoxHeight <= qint64(box.width()) * picture.height()) {
        const double width = static_cast<double>(widthAtBoxHeight) / picture.height();
        return QSize(std::clamp(static_cast<int>(std::lround(width)), 1, box.width()), box.height());
    }
    const double height = static_cast<double>(box.width()) * picture.height() / picture.width();
    return QSize(box.width(), std::clamp(static_cast<int>(std::lround(height)), 1, box.height()));
}

QRect fittedRect(QSize picture, QSize box) {
    const QSize size = fittedSize(picture, box);
    return QRect(QPoint((box.width() - size.width()) / 2, (box.height() - size.height()) / 2), size);
}

FrameFitter::Picture& FrameFitter::freePicture(QSize size, QSize frame) {
    // Pictures of another box or from another frame size are not written again.
    std::erase_if(pictures_, [size](const Picture& picture) { return picture.image.size() != size; });
    for (Picture& picture : pictures_) {
        if (picture.image.isDetached()) {  // only this fitter holds it: written in place
            return picture;
        }
    }
    if (pictures_.size() >= kKeptPictures) {
        pictures_.erase(pictures_.begin());
    }
    return pictures_.emplace_back(
        Picture{QImage(size, QImage::Format_RGB32), QRegion(QRect(QPoint(), frame))});
}

QImage FrameFitter::fit(const QImage& frame, QSize box, const std::optional<QRegion>& changed) {
    const QSize size = fittedSize(frame.size(), box);
    if (size.isEmpty()) {
        return QImage();
    }
    if (size == frame.size()) {
        return frame;
    }
    if (frame.size() != frameSize_) {
        pictures_.clear();
        frameSize_ = frame.size();
    }
    const QRect whole(QPoint(), frame.size());
    const QRegion area = changed ? (*changed & whole) : QRegion(whole);
    for (Picture& picture : pictures_) {
        picture.stale += area;
    }
    Picture& picture = freePicture(size, frame.size());
    // The picture's pixels whose samples come from the stale part of the frame: scaled, with a pixel
    // more on each side for the filter's reach.
    const double sx = double(size.width()) / frame.width();
    const double sy = double(size.height()) / frame.height();
    QRegion redo;
    for (const QRect& r : picture.stale) {
        redo += QRect(
            QPoint(int(std::floor(r.left() * sx)) - 2, int(std::floor(r.top() * sy)) - 2),
            QPoint(int(std::ceil((r.right() + 1) * sx)) + 2, int(std::ceil((r.bottom() + 1) * sy)) + 2));
    }
    picture.stale = QRegion();
    if (redo.isEmpty()) {
        return picture.image;
    }
    QPainter painter(&picture.image);  // a picture still held elsewhere is copied first, never overwritten
    painter.setClipRegion(redo & QRect(QPoint(), size));
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture.image.rect(), frame);
    painter.end();
    return picture.image;
}

}  // namespace corvane::rtc
