#include "ui/session/video_view.h"

#include <QPainter>
#include <algorithm>

namespace corvane::ui {

VideoView::VideoView(std::function<QImage()> frames, QWidget* parent)
    : QWidget(parent), frames_(std::move(frames)) {
    // Every pixel is painted here: no background fill before each frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

QRectF VideoView::pictureRect(QSizeF box, QSizeF picture) {
    if (box.isEmpty() || picture.isEmpty()) {
        return {};
    }
    const double scale = std::min(box.width() / picture.width(), box.height() / picture.height());
    const QSizeF shown = picture * scale;
    return QRectF(QPointF((box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2), shown);
}

void VideoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage frame = frames_();
    const QRect picture = pictureRect(size(), frame.size()).toAlignedRect().intersected(rect());
    if (picture.isEmpty()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Only the bars are filled, so each pixel of the picture is written once.
    const int w = width();
    const int h = height();
    painter.fillRect(0, 0, w, picture.top(), Qt::black);
    painter.fillRect(0, picture.bottom() + 1, w, h - picture.bottom() - 1, Qt::black);
    painter.fillRect(0, picture.top(), picture.left(), picture.height(), Qt::black);
    painter.fillRect(picture.right() + 1, picture.top(), w - picture.right() - 1, picture.height(),
                     Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, picture.size() != frame.size());
    painter.drawImage(picture, frame);
}

}  // namespace corvane::ui
