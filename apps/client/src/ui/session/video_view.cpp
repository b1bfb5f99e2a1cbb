#include "ui/session/video_view.h"

#include <QPainter>
#include <cmath>

namespace corvane::ui {

VideoView::VideoView(const RemoteSurfacePort& port, QWidget* parent)
    : QWidget(parent), frames_(port.latestFrame), fittedFrames_(port.fittedFrame), fitInto_(port.fitInto) {
    // Every pixel is painted here: no background fill before each frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

QSize VideoView::deviceBox() const {
    const double ratio = devicePixelRatioF();
    return QSize(static_cast<int>(std::lround(width() * ratio)),
                 static_cast<int>(std::lround(height() * ratio)));
}

void VideoView::publishBox(QSize box) {
    if (box != publishedBox_ && fitInto_) {
        publishedBox_ = box;
        fitInto_(box);
    }
}

void VideoView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible()) {
        publishBox(deviceBox());
    }
}

void VideoView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    publishBox(QSize());  // nothing shown: the source need not fit frames
}

QImage VideoView::fitted(const QImage& frame, QSize box) {
    const QSize size = rtc::fittedSize(frame.size(), box);
    if (size.isEmpty()) {
        return QImage();
    }
    if (size == frame.size()) {
        return frame;
    }
    if (fittedFrames_) {
        if (QImage ready = fittedFrames_(); ready.size() == size) {
            kept_ = QImage();
            return ready;
        }
    }
    if (keptFrom_ != frame.cacheKey() || kept_.size() != size) {
        kept_ = QImage();  // its memory is written again
        kept_ = fitter_.fit(frame, box);
        keptFrom_ = frame.cacheKey();
    }
    return kept_;
}

void VideoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QSize box = deviceBox();
    publishBox(box);
    const QImage frame = frames_();
    const QImage picture = frame.isNull() ? QImage() : fitted(frame, box);
    if (picture.isNull()) {
        painter.fillRect(rect(), Qt::black);
        kept_ = QImage();
        return;
    }
    // Centred on whole device pixels, drawn 1:1: a copy, no scaling and no conversion.
    const double ratio = devicePixelRatioF();
    const QRect at = rtc::fittedRect(frame.size(), box);
    const QRectF shown(QPointF(at.topLeft()) / ratio, QSizeF(at.size()) / ratio);
    // Only the bars are filled, so each pixel of the picture is written once.
    const double w = width();
    const double h = height();
    painter.fillRect(QRectF(0, 0, w, shown.top()), Qt::black);
    painter.fillRect(QRectF(0, shown.bottom(), w, h - shown.bottom()), Qt::black);
    painter.fillRect(QRectF(0, shown.top(), shown.left(), shown.height()), Qt::black);
    painter.fillRect(QRectF(shown.right(), shown.top(), w - shown.right(), shown.height()), Qt::black);
    painter.drawImage(shown, picture, QRectF(picture.rect()));
}

}  // namespace corvane::ui
