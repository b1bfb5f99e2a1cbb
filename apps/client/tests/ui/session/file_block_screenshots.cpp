// Renders the chat panel's file transfer to PNG files in both palettes: an incoming file waiting
// for its answer, and a file half sent with more waiting. Two desks joined in memory drive it.
// Run by scripts/screenshots.sh.
//   ui_file_block_screenshots <output folder>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>

#include "corvane/testing/run_task.h"
#include "support/file_desk.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "ui/session/file_transfer_block.h"

using namespace corvane;
using corvane::files::testing::Desk;
using corvane::files::testing::MemoryLink;

namespace {

bool save(QWidget& widget, const QDir& folder, const QString& name) {
    QCoreApplication::processEvents();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    const bool saved = widget.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

QString source(const QTemporaryDir& dir, const QString& name, qint64 size) {
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(size, 'x'));
    return file.fileName();
}

// The panel's column around the block.
QWidget* frame(files::FileTransfer& transfer, const QString& partner) {
    auto* panel = new QWidget();
    panel->resize(360, 200);
    panel->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 12, 12, 12);
    column->addWidget(new ui::FileTransferBlock(
        transfer, [partner] { return partner; }, [](std::function<QCoro::Task<void>()>) {}, panel));
    column->addStretch(1);
    panel->show();
    return panel;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());
    bool ok = true;
    for (const bool dark : {true, false}) {
        const Palette& colours = dark ? darkPalette() : lightPalette();
        setPalette(colours);
        app.setPalette(appColors(colours));
        app.setStyleSheet(appStyleSheet(colours));
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        QTemporaryDir sources;
        QTemporaryDir downloads;
        Desk host(true, "Office PC");
        Desk controller(false, "Laptop");
        host.peer = "Laptop";
        controller.peer = "Office PC";
        MemoryLink::join(host.link, controller.link);
        for (Desk* desk : {&host, &controller}) {
            desk->files->sessionStarted();
            desk->files->attach(&desk->link, "s1");
        }
        const QString downloadsPath = downloads.path();
        host.files->downloadsDirectory = [downloadsPath] { return std::optional<QString>(downloadsPath); };

        // An offer of a program waits for the host's answer.
        QWidget* offer = frame(*host.files, "Laptop");
        testing::runTask(controller.files->sendFiles(
            {source(sources, "quarterly report.pdf", 2 * 1024 * 1024), source(sources, "setup.sh", 900),
             source(sources, "notes.txt", 12)}));
        ok = QTest::qWaitFor([&] { return host.files->incomingFile() != nullptr; }, 5000) && ok;
        ok = save(*offer, folder, QStringLiteral("file-offer-") + theme) && ok;

        // Half of it sent, two more waiting: the sender's block.
        QWidget* sending = frame(*controller.files, "Office PC");
        controller.files->chunkFilter = [&controller](qint64 offset, QByteArray&) {
            if (offset >= 1024 * 1024) {
                controller.link.hold();
            }
        };
        host.files->acceptFile(true);
        ok = QTest::qWaitFor(
                 [&] {
                     return controller.files->status().contains(QStringLiteral("% of")) &&
                            host.files->incomingFile()->received() >= 1024 * 1024;
                 },
                 5000) &&
             ok;
        ok = save(*sending, folder, QStringLiteral("file-transfer-sending-") + theme) && ok;
        ok = save(*offer, folder, QStringLiteral("file-transfer-receiving-") + theme) && ok;
        delete offer;
        delete sending;
    }
    return ok ? 0 : 1;
}
