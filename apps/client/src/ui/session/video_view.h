#pragma once
// Paints the remote picture: the source's newest frame at the moment of painting, fitted whole
// into the box and centred on black (letter-boxed, never cropped). Frames that arrive between two
// paints are never drawn; nothing is queued.
//
// Each frame is scaled at most once: the view tells the source its box in device pixels, and the
// source hands each frame over already fitted into it (scaled on its streaming thread), so a paint
// only copies pixels. A frame fitted for another box (the view was just resized) is fitted here
// once and kept for the paints that follow.
#include <QImage>
#include <QWidget>
#include <functional>

#include "rtc/frame_fit.h"
#include "ui/session/surface_port.h"

namespace corvane::ui {

class VideoView : public QWidget {
    Q_OBJECT
public:
    explicit VideoView(const RemoteSurfacePort& port, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QSize deviceBox() const;
    void publishBox(QSize box);
    // frame fitted into box: the source's fitted frame when it has the right size, else fitted here.
    QImage fitted(const QImage& frame, QSize box);

    std::function<QImage()> frames_;
    std::function<QImage()> fittedFrames_;
    std::function<void(QSize)> fitInto_;
    QSize publishedBox_;
    rtc::FrameFitter fitter_;
    qint64 keptFrom_ = 0;  // cacheKey of the frame kept_ was fitted from
    QImage kept_;
};

}  // namespace corvane::ui
