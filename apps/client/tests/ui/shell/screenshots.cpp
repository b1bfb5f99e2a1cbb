// Renders named states of the main window to PNG files, from real hubs against a local service on
// loopback: Home offline and online, the connect panel with an error, the host's consent dialog and
// screen picker, a live session with the remote view, its quality menu and the host's sound prompt,
// the inactivity warning on both sides, and a long snack on a narrow window, in both palettes, and
// Home in Hindi. Run inside the harness (its X screen is what the host shares):
// scripts/screenshots.sh.
//   ui_screenshots <output folder>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

#include "service.h"
#include "tests/ui/shell/inactivity_scenes.h"
#include "tests/ui/shell/screenshot_support.h"
#include "tests/ui/shell/session_scenes.h"
#include "tests/ui/shell/unattended_scenes.h"
#include "ui/shell/announcements.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

bool homeScenes(const QString& theme, const QString& endpoint, const QDir& folder) {
    ShellWindow w(theme, QStringLiteral("en"), {1100, 760}, endpoint, QStringLiteral("Office PC"));
    if (!bringOnline(w)) {
        std::fprintf(stderr, "the hub did not come online (%s)\n", qPrintable(theme));
        return false;
    }
    bool ok = saveWindow(w, folder, QStringLiteral("home-online-") + theme);
    ok = saveAtSizes(w, folder, QStringLiteral("home-online"), theme) && ok;
    // Two extra tabs: the strip over Home, then an extra tab's own page.
    DeskClient* first = w.hub().openSession();
    DeskClient* second = w.hub().openSession();
    QCoreApplication::processEvents();
    ok = saveWindow(w, folder, QStringLiteral("session-tabs-") + theme) && ok;
    w.state().showTab(second);
    QCoreApplication::processEvents();
    ok = saveWindow(w, folder, QStringLiteral("tab-page-") + theme) && ok;
    w.state().showTab(nullptr);
    runTask(w.hub().closeSession(first));
    runTask(w.hub().closeSession(second));
    auto* field = w.find<QLineEdit>(QStringLiteral("connect-target"));
    QTest::keyClicks(field, QStringLiteral("12345678"));
    QTest::keyClick(field, Qt::Key_Return);
    ok = saveWindow(w, folder, QStringLiteral("connect-error-") + theme) && ok;
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    runTask(w.hub().goOffline());
    ok = saveWindow(w, folder, QStringLiteral("home-offline-") + theme) && ok;
    ok = saveAtSizes(w, folder, QStringLiteral("home-offline"), theme) && ok;
    // A long message's snack wraps over the narrow window's navigation bar.
    w.window.resize(640, 760);
    QCoreApplication::processEvents();
    w.state().snack(
        ui::chatSnackText(QStringLiteral("Office PC"),
                          QStringLiteral("Could you open the quarterly report and the plan for next "
                                         "year? Both are in the shared folder, under Finance.")),
        QStringLiteral("Open"));
    return saveWindow(w, folder, QStringLiteral("snack-narrow-") + theme) && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
#ifdef CORVANE_INPUT_BINARY
    // The host offers keyboard and mouse through the real input helper.
    qputenv("CORVANE_INPUT_HELPER", CORVANE_INPUT_BINARY);
#endif
    offscreenApp();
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
        ok = homeScenes(theme, endpoint, folder) && ok;
        ok = sessionScenes(theme, endpoint, folder) && ok;
        ok = inactivityScenes(theme, endpoint, folder) && ok;
        ok = unattendedScenes(theme, endpoint, folder) && ok;
    }
    for (const QString& theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
        ShellWindow hindi(theme, QStringLiteral("hi"), {1100, 760}, endpoint, QStringLiteral("Office PC"));
        if (!bringOnline(hindi)) {
            return 1;
        }
        ok = saveWindow(hindi, folder, QStringLiteral("home-hindi-") + theme) && ok;
        ok = saveAtSizes(hindi, folder, QStringLiteral("home-hindi"), theme) && ok;
    }
    return ok ? 0 : 1;
}
