#pragma once
// Fitting a video frame whole into a box (letter-boxed, never cropped): the size and place it is
// shown at, and the frame scaled once to that size, so whoever paints it only copies pixels.
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <optional>
#include <vector>

namespace corvane::rtc {

// The largest size with picture's aspect that fits in box, in whole pixels (rounded to the nearest,
// at least 1); empty when either is empty.
QSize fittedSize(QSize picture, QSize box);

// Where that fitted picture stands in box: centred on whole pixels.
QRect fittedRect(QSize picture, QSize box);

// Scales frames to fittedSize(frame.size(), box), bilinear, into pictures of the window's format
// (RGB32). A picture nobody else holds any more is written again instead of a new one, so a
// stream of frames does not fault in fresh memory for every frame; told what changed since the
// frame before, it scales again only that part of the picture (each kept picture catching up on
// every change since it was last written). Used by one thread at a time; the pictures it returns
// may be held and dropped on any thread.
class FrameFitter {
public:
    // The frame itself when it already has that size; null for a null frame or an empty box.
    // changed: what differs from the frame fitted before (frame pixels); none: everything.
    QImage fit(const QImage& frame, QSize box, const std::optional<QRegion>& changed = std::nullopt);

private:
    struct Picture {
        QImage image;
        QRegion stale;  // frame pixels changed since the picture was last written
    };
    Picture& freePicture(QSize size, QSize frame);

    std::vector<Picture> pictures_;
    QSize frameSize_;  // of the frames the pictures were fitted from
};

}  // namespace corvane::rtc
