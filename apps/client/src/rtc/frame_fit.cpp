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

QImage& FrameFitter::freePicture(QSize size) {
    // Pictures of another box are not written again.
    std::erase_if(pictures_, [size](const QImage& picture) { return picture.size() != size; });
    for (QImage& picture : pictures_) {
        if (picture.isDetached()) {  // only this fitter holds it: written in place
            return picture;
        }
    }
    if (pictures_.size() >= kKeptPictures) {
        pictures_.erase(pictures_.begin());
    }
    return pictures_.emplace_back(size, QImage::Format_RGB32);
}

QImage FrameFitter::fit(const QImage& frame, QSize box) {
    const QSize size = fittedSize(frame.size(), box);
    if (size.isEmpty()) {
        return QImage();
    }
    if (size == frame.size()) {
        return frame;
    }
    QImage& picture = freePicture(size);
    QPainter painter(&picture);  // a picture still held elsewhere is copied first, never overwritten
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture.rect(), frame);
    painter.end();
    return picture;
}

}  // namespace corvane::rtc
