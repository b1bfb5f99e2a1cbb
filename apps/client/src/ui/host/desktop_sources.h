#pragma once
// The screens and windows this desk can share, listed with their thumbnails on a worker thread so
// that the window stays responsive while the X server is read.
#include <QCoroTask>
#include <QImage>
#include <QSize>
#include <QThreadPool>
#include <vector>

#include "rtc/capture_sources.h"

namespace corvane::ui {

class DesktopSources {
public:
    // The size every thumbnail fits into.
    static QSize thumbnailSize() { return {256, 144}; }

    DesktopSources();
    // Waits for a listing under way.
    ~DesktopSources();

    QCoro::Task<std::vector<rtc::CaptureSource>> list();
    // A fresh thumbnail of one source; null when the source is gone or could not be read.
    QCoro::Task<QImage> thumbnail(QString sourceId);

private:
    // One listing at a time: each reads every screen and window.
    QThreadPool worker_;
};

}  // namespace corvane::ui
