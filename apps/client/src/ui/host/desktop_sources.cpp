#include "ui/host/desktop_sources.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace corvane::ui {

DesktopSources::DesktopSources() {
    worker_.setMaxThreadCount(1);
}

DesktopSources::~DesktopSources() {
    worker_.waitForDone();
}

QCoro::Task<std::vector<rtc::CaptureSource>> DesktopSources::list() {
    const QSize size = thumbnailSize();
    QFuture<std::vector<rtc::CaptureSource>> listing =
        QtConcurrent::run(&worker_, [size] { return rtc::captureSources(size); });
    co_return co_await listing;
}

QCoro::Task<QImage> DesktopSources::thumbnail(QString sourceId) {
    const QSize size = thumbnailSize();
    QFuture<QImage> picture = QtConcurrent::run(&worker_, [size, sourceId] {
        for (const rtc::CaptureSource& source : rtc::captureSources(size)) {
            if (source.id == sourceId) {
                return source.thumbnail;
            }
        }
        return QImage();
    });
    co_return co_await picture;
}

}  // namespace corvane::ui
