#pragma once
// Paints the remote picture: the source's newest frame at the moment of painting, fitted whole
// into the box and centred on black (letter-boxed, never cropped), scaled once by the painter.
// Frames that arrive between two paints are never drawn; nothing is queued.
#include <QImage>
#include <QWidget>
#include <functional>

namespace corvane::ui {

class VideoView : public QWidget {
    Q_OBJECT
public:
    explicit VideoView(std::function<QImage()> frames, QWidget* parent = nullptr);

    // Where a picture of that size stands in a box of that size.
    static QRectF pictureRect(QSizeF box, QSizeF picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QImage()> frames_;
};

}  // namespace corvane::ui
