#pragma once
// The session toolbar's "Screenshot": the renderer's newest decoded frame, at the video's own
// resolution and without the view's letter-box bars, saved as a PNG file under a new name in the
// capture folder. Every outcome is one notice.
#include <QCoroTask>
#include <QImage>
#include <QString>
#include <functional>

namespace corvane::ui {

// Converting, encoding and writing run on a worker. Never fails; notify is called once.
QCoro::Task<> takeScreenshot(QImage frame, QString peerName, QString folder,
                             std::function<void(const QString&)> notify);

}  // namespace corvane::ui
