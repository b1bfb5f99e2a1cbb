// Pictures of the Devices, History and Settings pages, the sign-in view and the saved-desk dialogs, empty and
// filled, and of every button kind in each of its states, in both palettes (the pages also at 800×600 and
// 1920×1080), and Settings in Hindi (scripts/screenshots.sh); not a test. The hub has no service: the lists
// are the ones the pages' tests show. The account panel and the account deletion dialog are taken against a
// local service on loopback, with a second desk on the same account.
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "corvane/testing/run_task.h"
#include "locale/time_zone.h"
#include "presence/presence_sync.h"
#include "service.h"
#include "support/mailed_code.h"
#include "tests/ui/pages/button_states_scene.h"
#include "tests/ui/pages/sample_lists.h"
#include "tests/ui/shell/screenshot_support.h"
#include "ui/pages/delete_account_dialog.h"
#include "ui/pages/devices_page.h"
#include "ui/pages/history_page.h"
#include "ui/pages/remove_desk_dialog.h"
#include "ui/pages/save_desk_dialog.h"
#include "ui/pages/settings_page.h"

using namespace corvane;
using corvane::testing::saveWindow;
using corvane::testing::ShellWindow;

namespace {

bool pages(const QString& theme, const QDir& folder) {
    ShellWindow w(theme, QStringLiteral("en"), {1100, 760}, {}, QStringLiteral("Office PC"));
    bool ok = true;
    w.state().selectPage(1);
    ok = saveWindow(w, folder, QStringLiteral("devices-empty-") + theme) && ok;
    auto* devices = w.window.findChild<ui::DevicesPage*>();
    devices->show(corvane::testing::kBook, {.online = true});
    ok = saveWindow(w, folder, QStringLiteral("devices-") + theme) && ok;
    ok = corvane::testing::saveAtSizes(w, folder, QStringLiteral("devices"), theme) && ok;

    ui::SaveDeskDialog save([](QString, QString) -> QCoro::Task<> { co_return; }, {}, {}, {},
                            QStringLiteral("999888777"), corvane::testing::kBook, &w.window);
    save.findChild<QLineEdit*>(QStringLiteral("save-desk-name"))->setText(QStringLiteral("Studio again"));
    save.findChild<QLineEdit*>(QStringLiteral("save-desk-id"))->setText(QStringLiteral("111 222 333"));
    save.open();
    save.submit();
    ok = saveWindow(w, folder, QStringLiteral("save-desk-duplicate-") + theme, &save) && ok;
    save.reject();
    ui::RemoveDeskDialog remove(QStringLiteral("Studio"), QStringLiteral("111 222 333"),
                                std::chrono::milliseconds(600), &w.window);
    ok = saveWindow(w, folder, QStringLiteral("remove-desk-") + theme, &remove) && ok;
    remove.reject();

    w.state().selectPage(2);
    ok = saveWindow(w, folder, QStringLiteral("history-empty-") + theme) && ok;
    w.window.findChild<ui::HistoryPage*>()->show(corvane::testing::kHistory, QStringLiteral("me"), true);
    ok = saveWindow(w, folder, QStringLiteral("history-") + theme) && ok;
    ok = corvane::testing::saveAtSizes(w, folder, QStringLiteral("history"), theme) && ok;
    return ok;
}

bool settings(const QString& theme, const QString& language, const QDir& folder) {
    ShellWindow w(theme, language, {1000, 2300}, {}, QStringLiteral("Office PC"));
    PresenceSync presence([] { return false; });
    w.shell().settingsPage()->attachAppSettings(*w.settings, presence, [] {});
    w.state().selectPage(3);
    const QString base =
        language == QLatin1String("en") ? QStringLiteral("settings") : QStringLiteral("settings-hindi");
    bool ok = saveWindow(w, folder, base + QLatin1Char('-') + theme);
    // The page as a window shows it: its top, and the page's scroll bar.
    return corvane::testing::saveAtSizes(w, folder, base, theme) && ok;
}

bool signedIn(ShellWindow& w, service::Service& service) {
    corvane::testing::runTask(w.hub().initialize());
    if (!QTest::qWaitFor([&] { return w.hub().showSignIn(); }, 20000)) {
        return false;
    }
    corvane::testing::runTask(w.hub().startSignIn(QStringLiteral("ana@example.org")));
    corvane::testing::runTask(
        w.hub().verifySignIn(corvane::testing::mailedCode(service, QStringLiteral("ana@example.org"))));
    return QTest::qWaitFor([&] { return w.hub().online(); }, 20000);
}

// The window on the sign-in view at its e-mail step, as it first shows and after an address it
// refused.
bool signIn(const QString& theme, const QDir& folder, const QString& endpoint) {
    ShellWindow w(theme, QStringLiteral("en"), {1000, 720}, endpoint, QStringLiteral("Office PC"));
    corvane::testing::runTask(w.hub().initialize());
    if (!QTest::qWaitFor(
            [&] {
                return w.hub().showSignIn() && w.find<QLineEdit>("sign-in-email") != nullptr &&
                       w.find<QLineEdit>("sign-in-email")->isVisible();
            },
            20000)) {
        std::fprintf(stderr, "no sign-in view (%s)\n", qPrintable(theme));
        return false;
    }
    bool ok = saveWindow(w, folder, QStringLiteral("sign-in-") + theme);
    ok = corvane::testing::saveAtSizes(w, folder, QStringLiteral("sign-in"), theme) && ok;
    w.find<QLineEdit>("sign-in-email")->setText(QStringLiteral("ann@example"));
    QMetaObject::invokeMethod(w.find<QWidget>("sign-in-send"), "click");
    return saveWindow(w, folder, QStringLiteral("sign-in-refused-") + theme) && ok;
}

// The sign-in view, then the account panel signed in, with another desk of the account, and the deletion
// dialog before and after its code was sent.
bool account(const QString& theme, const QDir& folder) {
    service::ServiceConfig config;
    config.port = 0;
    config.limits.resendWaitMs = 1000;
    service::Service service(config);
    QString problem;
    if (!service.start(&problem)) {
        std::fprintf(stderr, "service: %s\n", qPrintable(problem));
        return false;
    }
    const QString endpoint = QStringLiteral("http://127.0.0.1:%1").arg(service.port());
    bool ok = signIn(theme, folder, endpoint);
    ShellWindow other(theme, QStringLiteral("en"), {800, 600}, endpoint, QStringLiteral("Laptop"));
    ShellWindow w(theme, QStringLiteral("en"), {1000, 1000}, endpoint, QStringLiteral("Office PC"));
    if (!signedIn(other, service)) {
        return false;
    }
    QTest::qWait(1100);  // the service's wait before a new code to the same address
    if (!signedIn(w, service)) {
        return false;
    }
    corvane::testing::runTask(w.hub().refreshAccount());
    w.state().selectPage(3);
    ok = saveWindow(w, folder, QStringLiteral("account-panel-") + theme) && ok;

    // The other desk lets itself be woken and goes to sleep: its row offers the wake button.
    const Json target = {{"macs", Json::array({"02:77:00:00:00:02"})}, {"network", "192.168.1.0/24"}};
    corvane::testing::runTask(other.hub().api("POST", QStringLiteral("/v1/devices/me/wol"), target));
    corvane::testing::runTask(other.hub().goOffline(false));
    if (!QTest::qWaitFor(
            [&] {
                corvane::testing::runTask(w.hub().refreshAccount());
                return w.window.findChild<QWidget*>(QStringLiteral("wake-") + other.hub().deviceId()) !=
                       nullptr;
            },
            10000)) {
        std::fprintf(stderr, "the sleeping desk has no wake button (%s)\n", qPrintable(theme));
        return false;
    }
    QTest::qWait(200);  // the rows' new layout settles
    ok = saveWindow(w, folder, QStringLiteral("account-panel-wake-") + theme) && ok;

    auto* dialog = new ui::DeleteAccountDialog(w.hub(), &w.window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    ok = saveWindow(w, folder, QStringLiteral("delete-account-") + theme, dialog) && ok;
    dialog->findChild<QPushButton*>(QStringLiteral("delete-send"))->click();
    if (!QTest::qWaitFor(
            [&] { return dialog->findChild<QLineEdit*>(QStringLiteral("delete-code"))->isVisible(); },
            10000)) {
        std::fprintf(stderr, "no deletion code was sent (%s)\n", qPrintable(theme));
        return false;
    }
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("delete-code")), QStringLiteral("1234"));
    ok = saveWindow(w, folder, QStringLiteral("delete-account-code-") + theme, dialog) && ok;
    dialog->close();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    corvane::testing::offscreenApp();
    setTimeZone(QStringLiteral("UTC"));
    bool ok = true;
    for (const QString& theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
        ok = pages(theme, folder) && ok;
        ok = settings(theme, QStringLiteral("en"), folder) && ok;
        ok = account(theme, folder) && ok;
        ok = corvane::testing::saveButtonStates(theme, folder) && ok;
    }
    for (const QString& theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
        ok = settings(theme, QStringLiteral("hi"), folder) && ok;
    }
    return ok ? 0 : 1;
}
