#include "tests/ui/shell/inactivity_scenes.h"

#include <chrono>

#include "corvane/testing/run_task.h"
#include "desk/desk_client.h"
#include "support/screen_colour.h"
#include "tests/ui/shell/screenshot_support.h"

namespace corvane::testing {
namespace {

constexpr int kMediaPatience = 30000;
// A minute of the limit lasts 1.5 s here: a limit of 5 warns both sides after 6 s without use,
// 1.5 s before the end.
constexpr std::chrono::milliseconds kMinute{1500};

bool fail(const char* what, const QString& theme) {
    std::fprintf(stderr, "inactivity scenes (%s): %s\n", qPrintable(theme), what);
    return false;
}

bool warned(ShellWindow& w) {
    auto* banner = w.find<QWidget>(QStringLiteral("inactivity-banner"));
    return banner != nullptr && banner->isVisible();
}

}  // namespace

bool inactivityScenes(const QString& theme, const QString& endpoint, const QDir& folder) {
    ShellWindow controller(theme, QStringLiteral("en"), {1100, 760}, endpoint, QStringLiteral("Laptop"));
    ShellWindow host(theme, QStringLiteral("en"), {1100, 760}, endpoint, QStringLiteral("Office PC"),
                     [](DeskClientSetup& setup) { setup.inactivityMinute = kMinute; });
    if (!bringOnline(controller) || !bringOnline(host)) {
        return fail("the hubs did not come online", theme);
    }
    host.hub().setInactivityMinutes(5);
    ScreenPainter painter;
    if (!painter.paint(hostDesktop(host))) {
        return fail("the X screen could not be painted", theme);
    }
    // The session is asked for and granted by the hubs themselves: its dialogs have their scenes.
    runTask(controller.hub().request(host.hub().publicId()));
    if (!QTest::qWaitFor([&] { return host.hub().pending(); }, 10000)) {
        return fail("the request did not reach the host", theme);
    }
    runTask(host.hub().consent(true), kMediaPatience);
    if (!QTest::qWaitFor([&] { return warned(host) && warned(controller); }, kMediaPatience)) {
        return fail("no inactivity warning", theme);
    }
    bool ok = saveWindow(host, folder, QStringLiteral("inactivity-banner-") + theme);
    ok = saveWindow(controller, folder, QStringLiteral("inactivity-banner-controller-") + theme) && ok;

    runTask(controller.hub().end(controller.hub().ownStopCode()));
    if (!QTest::qWaitFor([&] { return !controller.hub().session() && !host.hub().session(); }, 10000)) {
        return fail("the session did not end", theme);
    }
    return ok;
}

}  // namespace corvane::testing
