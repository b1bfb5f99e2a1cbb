#pragma once
// What the screenshot program's scenes share: saving a window (with a dialog over it, placed as a
// window manager centres it) and bringing a window's hub online.
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <cstdio>

#include "corvane/testing/run_task.h"
#include "tests/ui/shell/shell_fixture.h"

namespace corvane::testing {

inline bool savePicture(const QImage& picture, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    const bool saved = picture.save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

// The window as it looks now; with dialog, that dialog centred over it.
inline bool saveWindow(ShellWindow& w, const QDir& folder, const QString& name, QWidget* dialog = nullptr) {
    QCoreApplication::processEvents();
    QImage picture = w.window.grab().toImage();
    if (dialog != nullptr) {
        const QPixmap over = dialog->grab();
        QPainter painter(&picture);
        const QPoint at((picture.width() - over.width()) / 2, (picture.height() - over.height()) / 2);
        // A thin edge, as a window manager's frame draws one.
        painter.setPen(QColor(0, 0, 0, 140));
        painter.drawRect(QRect(at, over.size()).adjusted(-1, -1, 0, 0));
        painter.drawPixmap(at, over);
    }
    return savePicture(picture, folder, name);
}

// Brings the hub online; true once Home says it is ready to connect.
inline bool bringOnline(ShellWindow& w) {
    runTask(w.hub().initialize());
    // What the window shows, not only the hub: it renders on the hub's next change.
    return QTest::qWaitFor(
        [&] {
            auto* status = w.find<QLabel>(QStringLiteral("connect-status"));
            return w.hub().online() && status != nullptr &&
                   status->text() == QStringLiteral("Ready to connect");
        },
        20000);
}

}  // namespace corvane::testing
