#include "ui/session/screenshot.h"

#include <QDateTime>
#include <optional>

#include "files/capture_names.h"
#include "files/disk_files.h"
#include "files/worker.h"
#include "ui/session/screenshot_rules.h"
#include "wire/user_message.h"

namespace corvane::ui {

QCoro::Task<> takeScreenshot(QImage frame, QString peerName, QString folder,
                             std::function<void(const QString&)> notify) {
    if (frame.isNull() || frame.width() < 1 || frame.height() < 1) {
        notify(noPictureYetText());
        co_return;
    }
    QString message;
    try {
        // Each step is named before it is awaited: g++ 12 mishandles temporaries in a co_await.
        std::function<std::optional<QByteArray>()> encode = [frame] { return framePng(frame); };
        auto encoding = files::onWorker(std::move(encode));
        const std::optional<QByteArray> png = co_await std::move(encoding);
        if (!png) {
            notify(notCapturedText());
            co_return;
        }
        const QString name =
            files::captureFileName(QStringLiteral("screenshot"), peerName, QDateTime::currentDateTime());
        std::function<QString()> write = [folder, name, bytes = *png] {
            return files::writeUnique(folder, name, bytes);
        };
        auto writing = files::onWorker(std::move(write));
        const QString path = co_await std::move(writing);
        message = savedText(path);
    } catch (const std::exception& error) {
        message = notSavedText(userMessage(error));
    }
    notify(message);
}

}  // namespace corvane::ui
