#pragma once
// Saving the remote picture: whether a frame holds anything to see, the PNG bytes of a frame at
// its own resolution, and the notices of each outcome.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace corvane::ui {

// Raw RGBA bytes: the alpha of every 97th pixel is looked at, then that of the last one; a
// picture whose sampled pixels are all transparent holds nothing readable.
bool hasVisiblePixels(const QByteArray& rgba);

// The frame as PNG, one pixel per video pixel; none when it is null or shows nothing. Slow: off
// the event loop.
std::optional<QByteArray> framePng(const QImage& frame);

QString noPictureYetText();
QString notCapturedText();
QString savedText(const QString& path);
QString notSavedText(const QString& reason);

}  // namespace corvane::ui
