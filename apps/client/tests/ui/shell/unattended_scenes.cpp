#include "tests/ui/shell/unattended_scenes.h"

#include <QLineEdit>
#include <QPushButton>

#include "corvane/testing/run_task.h"
#include "desk/desk_client.h"
#include "support/screen_colour.h"
#include "tests/ui/shell/screenshot_support.h"
#include "unattended/policy.h"

namespace corvane::testing {
namespace {

constexpr int kMediaPatience = 30000;
const QString kPassword = QStringLiteral("correct horse battery");

bool fail(const char* what, const QString& theme) {
    std::fprintf(stderr, "unattended scenes (%s): %s\n", qPrintable(theme), what);
    return false;
}

bool labelShows(ShellWindow& w, const char* key, const QString& start) {
    auto* label = w.find<QLabel>(QString::fromLatin1(key));
    return label != nullptr && label->isVisible() && label->text().startsWith(start);
}

}  // namespace

bool unattendedScenes(const QString& theme, const QString& endpoint, const QDir& folder) {
    ShellWindow controller(theme, QStringLiteral("en"), {1100, 760}, endpoint, QStringLiteral("Laptop"));
    ShellWindow host(theme, QStringLiteral("en"), {1100, 760}, endpoint, QStringLiteral("Office PC"));
    if (!bringOnline(controller) || !bringOnline(host)) {
        return fail("the hubs did not come online", theme);
    }
    runTask(host.hub().enableUnattended());
    runTask(host.hub().setUnattendedPassword(kPassword), 30000);
    runTask(host.hub().setPasswordCapabilities(
        {QStringLiteral("screen.view"), QStringLiteral("input.control"), QStringLiteral("chat")}));
    if (!QTest::qWaitFor(
            [&] { return labelShows(host, "home-unattended", QStringLiteral("Attended requests ask you.")); },
            5000)) {
        return fail("Home does not say unattended access is on", theme);
    }
    bool ok = saveWindow(host, folder, QStringLiteral("home-unattended-") + theme);

    runTask(host.hub().pauseUnattended());
    if (!QTest::qWaitFor(
            [&] {
                return labelShows(host, "home-unattended-paused",
                                  QStringLiteral("Unattended access is paused"));
            },
            5000)) {
        return fail("Home does not say unattended access is paused", theme);
    }
    ok = saveWindow(host, folder, QStringLiteral("home-unattended-paused-") + theme) && ok;
    host.find<QPushButton>(QStringLiteral("home-unattended-resume"))->click();
    if (!QTest::qWaitFor([&] { return !host.hub().policy().paused; }, 5000)) {
        return fail("Resume did not resume unattended access", theme);
    }

    ScreenPainter painter;
    if (!painter.paint(hostDesktop(host))) {
        return fail("the X screen could not be painted", theme);
    }
    controller.find<QPushButton>(QStringLiteral("mode-unattended"))->click();
    QTest::keyClicks(controller.find<QLineEdit>(QStringLiteral("connect-target")), host.hub().publicId());
    controller.find<QPushButton>(QStringLiteral("connect-button"))->click();
    if (!QTest::qWaitFor([&] { return controller.hub().passwordRequested(); }, kMediaPatience)) {
        return fail("the host did not ask for its password", theme);
    }
    QTest::qWait(100);
    ok = saveWindow(controller, folder, QStringLiteral("unattended-sign-in-") + theme) && ok;

    controller.hub().submitPassword(kPassword);
    if (!QTest::qWaitFor(
            [&] { return labelShows(host, "session-banner", QStringLiteral("Unattended session with ")); },
            kMediaPatience)) {
        return fail("the host's banner does not show the signed-in session", theme);
    }
    QTest::qWait(200);
    ok = saveWindow(host, folder, QStringLiteral("session-unattended-host-") + theme) && ok;

    controller.find<QPushButton>(QStringLiteral("session-stop"))->click();
    if (!QTest::qWaitFor([&] { return !controller.hub().session() && !host.hub().session(); }, 10000)) {
        return fail("the session did not end", theme);
    }
    return ok;
}

}  // namespace corvane::testing
