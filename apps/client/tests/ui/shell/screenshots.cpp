// Renders named states of the main window to PNG files, from real hubs against a local service on
// loopback: Home offline and online, the connect panel with an error, in both palettes, and Home
// in Hindi. Run inside the harness: scripts/screenshots.sh.
//   ui_screenshots <output folder>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

#include "Service.h"
#include "corvane/testing/run_task.h"
#include "tests/ui/shell/shell_fixture.h"

using namespace corvane;
using corvane::testing::ShellWindow;

namespace {

bool save(ShellWindow& w, const QDir& folder, const QString& name) {
    QCoreApplication::processEvents();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    const bool saved = w.window.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

bool online(ShellWindow& w) {
    corvane::testing::runTask(w.hub().initialize());
    // What the window shows, not only the hub: it renders on the hub's next change.
    return QTest::qWaitFor(
        [&] {
            auto* status = w.find<QLabel>(QStringLiteral("connect-status"));
            return w.hub().online() && status != nullptr &&
                   status->text() == QStringLiteral("Ready to connect");
        },
        20000);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    corvane::testing::offscreenApp();
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());
    service::ServiceConfig config;
    config.port = 0;
    service::Service service(config);
    QString problem;
    if (!service.start(&problem)) {
        std::fprintf(stderr, "the local service did not start: %s\n", qPrintable(problem));
        return 1;
    }
    const QString endpoint = QStringLiteral("http://127.0.0.1:%1").arg(service.port());
    bool ok = true;
    for (const QString& theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
        ShellWindow w(theme, QStringLiteral("en"), {1100, 760}, endpoint);
        if (!online(w)) {
            std::fprintf(stderr, "the hub did not come online (%s)\n", qPrintable(theme));
            return 1;
        }
        ok = save(w, folder, QStringLiteral("home-online-") + theme) && ok;
        auto* field = w.find<QLineEdit>(QStringLiteral("connect-target"));
        QTest::keyClicks(field, QStringLiteral("12345678"));
        QTest::keyClick(field, Qt::Key_Return);
        ok = save(w, folder, QStringLiteral("connect-error-") + theme) && ok;
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        corvane::testing::runTask(w.hub().goOffline());
        ok = save(w, folder, QStringLiteral("home-offline-") + theme) && ok;
    }
    ShellWindow hindi(QStringLiteral("light"), QStringLiteral("hi"), {1100, 760}, endpoint);
    if (!online(hindi)) {
        return 1;
    }
    ok = save(hindi, folder, QStringLiteral("home-hindi-light")) && ok;
    return ok ? 0 : 1;
}
