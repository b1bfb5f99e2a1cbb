#pragma once
// What the screenshot program's scenes share: saving a window (with a dialog over it, placed as a
// window manager centres it, or with a button's menu open), the host's desktop a session shows and
// bringing a window's hub online.
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <algorithm>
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

// The window as it looks now (with the scrim of an open dialog); with dialog, that dialog centred
// over it as it opens there, cut to its card's shape (the offscreen platform keeps no window shape).
inline bool saveWindow(ShellWindow& w, const QDir& folder, const QString& name, QDialog* dialog = nullptr) {
    if (dialog != nullptr && !dialog->isVisible()) {
        dialog->open();
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();  // a card that fitted its content after a change
    QImage picture = w.window.grab().toImage();
    if (dialog != nullptr) {
        const QPixmap over = dialog->grab();
        QPainter painter(&picture);
        const QPoint at((picture.width() - over.width()) / 2, (picture.height() - over.height()) / 2);
        if (!dialog->mask().isEmpty()) {
            painter.setClipRegion(dialog->mask().translated(at));
        }
        painter.drawPixmap(at, over);
    }
    return savePicture(picture, folder, name);
}

// The window again at other sizes (by default 800×600 and 1920×1080), named
// "<base>-<width>x<height>-<theme>", then back at its own size.
inline bool saveAtSizes(ShellWindow& w, const QDir& folder, const QString& base, const QString& theme,
                        const QList<QSize>& sizes = {QSize(800, 600), QSize(1920, 1080)}) {
    const QSize own = w.window.size();
    bool ok = true;
    for (const QSize& size : sizes) {
        w.window.resize(size);
        QTest::qWait(150);  // the new layout and what follows the width (rail, toolbar rows)
        ok = saveWindow(
                 w, folder,
                 QStringLiteral("%1-%2x%3-%4").arg(base).arg(size.width()).arg(size.height()).arg(theme)) &&
             ok;
    }
    w.window.resize(own);
    QTest::qWait(150);
    return ok;
}

// The window with the button's menu open where the menu places itself in the window. An open menu
// is a window of its own, which the offscreen platform does not draw with the main window: it is
// drawn over the window here, cut to its shape.
inline bool saveWindowWithMenu(ShellWindow& w, const QDir& folder, const QString& name, QToolButton* button) {
    QMenu* menu = button->menu();
    QCoreApplication::processEvents();
    QImage picture = w.window.grab().toImage();
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    QCoreApplication::processEvents();
    const QPixmap over = menu->grab();
    const QPoint at = w.window.mapFromGlobal(menu->pos());
    const QRegion shape = menu->mask();
    menu->hide();
    QPainter painter(&picture);
    if (!shape.isEmpty()) {
        painter.setClipRegion(shape.translated(at));
    }
    painter.drawPixmap(at, over);
    return savePicture(picture, folder, name);
}

// The dialog of that name when it is open in the window.
inline QDialog* shownDialog(ShellWindow& w, const char* key) {
    auto* found = w.find<QDialog>(QString::fromLatin1(key));
    return found != nullptr && found->isVisible() ? found : nullptr;
}

// The host's screen as the controller will see it: a plain desktop with the host's own window.
inline QImage hostDesktop(ShellWindow& host) {
    QImage screen(1920, 1080, QImage::Format_RGB32);
    QCoreApplication::processEvents();  // buttons shown after the last change
    QPainter painter(&screen);
    QLinearGradient sky(0, 0, 0, screen.height());
    sky.setColorAt(0, QColor(0x2f, 0x4f, 0x6f));
    sky.setColorAt(1, QColor(0x1b, 0x2a, 0x38));
    painter.fillRect(screen.rect(), sky);
    const QPixmap window = host.window.grab();
    painter.drawPixmap((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2,
                       window);
    return screen;
}

// Brings the hub online; true once Home says it is ready to connect.
inline bool bringOnline(ShellWindow& w) {
    runTask(w.hub().initialize());
    w.continueWithoutAccount();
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
