#pragma once
// What this desk can share: each display (an XRandR output, with the same id the input helper uses
// for it) and each application window the window manager lists, with a small picture of each for
// the host's picker.
#include <QImage>
#include <QString>
#include <vector>

#include "rtc/capture_target.h"

namespace corvane::rtc {

struct CaptureSource {
    QString id;    // "screen:<output>" or "window:<X id in hex>", stable while the source exists
    QString name;  // the output's name, or the window's title
    CaptureTarget target;
    QImage thumbnail;  // within the size asked for, aspect kept; null when it could not be taken
};

// The displays first (in the server's order), then the windows. xDisplay empty: $DISPLAY. No X
// server gives no sources.
std::vector<CaptureSource> captureSources(const QSize& thumbnailSize, const QString& xDisplay = QString());

}  // namespace corvane::rtc
