#include "tests/ui/shell/unattended_scenes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "corvane/testing/run_task.h"
#include "desk/desk_client.h"
#include "support/screen_colour.h"
#include "tests/ui/shell/screenshot_support.h"
#include "ui/unattended/password_dialog.h"
#include "ui/unattended/sign_in_password_dialog.h"
#include "ui/unattended/totp_setup_dialog.h"
#include "ui/unattended/unattended_consent_dialog.h"
#include "ui/unattended/unattended_panel.h"
#include "unattended/policy.h"
#include "unattended/totp.h"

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

// The unattended panel as the Settings page shows it; Home is shown again afterwards.
bool savePanel(ShellWindow& w, const QDir& folder, const QString& name) {
    w.state().selectPage(3);
    QTest::qWait(100);
    auto* panel = w.find<QWidget>(QStringLiteral("unattended-panel"));
    const bool saved = panel != nullptr && savePicture(panel->grab().toImage(), folder, name);
    w.state().selectPage(0);
    QTest::qWait(50);
    return saved;
}

}  // namespace

bool unattendedScenes(const QString& theme, const QString& endpoint, const QDir& folder) {
    ShellWindow controller(theme, QStringLiteral("en"), {1100, 760}, endpoint, QStringLiteral("Laptop"));
    ShellWindow host(theme, QStringLiteral("en"), {1100, 760}, endpoint, QStringLiteral("Office PC"));
    if (!bringOnline(controller) || !bringOnline(host)) {
        return fail("the hubs did not come online", theme);
    }
    bool ok = savePanel(host, folder, QStringLiteral("unattended-panel-off-") + theme);
    // Turned on and given its password through the host's own dialogs.
    auto consent = ui::confirmUnattendedConsent(&host.window, host.hub());
    QDialog* dialog = nullptr;
    if (!QTest::qWaitFor([&] { return (dialog = shownDialog(host, "unattended-consent-dialog")) != nullptr; },
                         5000)) {
        return fail("the consent dialog did not open", theme);
    }
    dialog->findChild<QCheckBox*>(QStringLiteral("consent-understood"))->click();
    ok = saveWindow(host, folder, QStringLiteral("unattended-consent-") + theme, dialog) && ok;
    dialog->findChild<QPushButton*>(QStringLiteral("consent-enable"))->click();
    if (!runTask(std::move(consent))) {
        return fail("the consent dialog did not answer yes", theme);
    }
    runTask(host.hub().enableUnattended());

    auto entry = ui::askUnattendedPassword(&host.window, host.hub());
    if (!QTest::qWaitFor(
            [&] { return (dialog = shownDialog(host, "unattended-password-dialog")) != nullptr; }, 5000)) {
        return fail("the password dialog did not open", theme);
    }
    for (const char* field : {"unattended-password", "unattended-password-confirm"}) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QString::fromLatin1(field)), kPassword);
    }
    dialog->findChild<QCheckBox*>(QStringLiteral("consent-understood"))->click();
    ok = saveWindow(host, folder, QStringLiteral("unattended-password-") + theme, dialog) && ok;
    dialog->findChild<QPushButton*>(QStringLiteral("unattended-password-save"))->click();
    const std::optional<ui::PasswordEntry> saved = runTask(std::move(entry));
    if (!saved || saved->password != kPassword) {
        return fail("the password dialog did not answer with the password", theme);
    }
    runTask(host.hub().setUnattendedPassword(saved->password, saved->understood), 30000);

    auto authenticator = ui::setUpAuthenticator(&host.window, host.hub());
    if (!QTest::qWaitFor([&] { return (dialog = shownDialog(host, "totp-setup")) != nullptr; }, 10000)) {
        return fail("the authenticator dialog did not open", theme);
    }
    ok = saveWindow(host, folder, QStringLiteral("unattended-totp-") + theme, dialog) && ok;
    // Turned on with the code an authenticator app shows now, so that the sign-in asks for a code.
    unattended::TotpConfig shownKey;
    shownKey.secret = dialog->findChild<QPlainTextEdit*>(QStringLiteral("totp-secret"))
                          ->toPlainText()
                          .remove(QLatin1Char(' '));
    const std::optional<QByteArray> secret = shownKey.secretBytes();
    if (!secret) {
        return fail("the authenticator dialog shows no readable key", theme);
    }
    const auto codeNow = [&secret] {
        return unattended::Totp::code(*secret, unattended::Totp::stepAt(QDateTime::currentDateTimeUtc()));
    };
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("totp-confirm-code")), codeNow());
    dialog->findChild<QPushButton*>(QStringLiteral("totp-turn-on"))->click();
    if (!runTask(std::move(authenticator), 10000)) {
        return fail("the authenticator did not turn on", theme);
    }
    const std::int64_t setupStep = unattended::Totp::stepAt(QDateTime::currentDateTimeUtc());
    runTask(host.hub().setPasswordCapabilities(
        {QStringLiteral("screen.view"), QStringLiteral("input.control"), QStringLiteral("chat")}));
    if (!QTest::qWaitFor(
            [&] { return labelShows(host, "home-unattended", QStringLiteral("Attended requests ask you.")); },
            5000)) {
        return fail("Home does not say unattended access is on", theme);
    }
    ok = saveWindow(host, folder, QStringLiteral("home-unattended-") + theme) && ok;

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
    if (!QTest::qWaitFor([&] { return !host.hub().policy().paused; }, 10000)) {
        return fail("Resume did not resume unattended access", theme);
    }

    ScreenPainter painter;
    if (!painter.paint(hostDesktop(host))) {
        return fail("the X screen could not be painted", theme);
    }
    // A code counts once: the one that turned the authenticator on cannot sign in as well.
    if (!QTest::qWaitFor(
            [&] { return unattended::Totp::stepAt(QDateTime::currentDateTimeUtc()) > setupStep; }, 35000)) {
        return fail("the authenticator's next code did not come", theme);
    }
    controller.find<QPushButton>(QStringLiteral("mode-unattended"))->click();
    QTest::keyClicks(controller.find<QLineEdit>(QStringLiteral("connect-target")), host.hub().publicId());
    controller.find<QPushButton>(QStringLiteral("connect-button"))->click();
    if (!QTest::qWaitFor([&] { return controller.hub().passwordRequested(); }, kMediaPatience)) {
        return fail("the host did not ask for its password", theme);
    }
    // The controller's prompt opens by itself; the password is typed into it.
    if (!QTest::qWaitFor([&] { return (dialog = shownDialog(controller, "password-prompt")) != nullptr; },
                         5000)) {
        return fail("the controller's password prompt did not open", theme);
    }
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("controller-password")), kPassword);
    QTest::qWait(100);
    ok = saveWindow(controller, folder, QStringLiteral("unattended-sign-in-") + theme, dialog) && ok;
    // Over the window still waiting for the password: the password prompt counting down to the
    // host's deadline.
    {
        ui::SignInPasswordDialog prompt(&controller.window, QStringLiteral("Office PC"), true,
                                        QDateTime::currentDateTime().addSecs(25));
        prompt.show();
        QTest::qWait(100);
        ok = saveWindow(controller, folder, QStringLiteral("unattended-sign-in-countdown-") + theme,
                        &prompt) &&
             ok;
    }
    dialog->findChild<QPushButton*>(QStringLiteral("password-prompt-sign-in"))->click();
    // The host asks for the authenticator code: the controller's code prompt after too few digits,
    // then the code the app shows now.
    if (!QTest::qWaitFor([&] { return (dialog = shownDialog(controller, "code-prompt")) != nullptr; },
                         kMediaPatience)) {
        return fail("the controller's code prompt did not open", theme);
    }
    auto* codeField = dialog->findChild<QLineEdit*>(QStringLiteral("controller-code"));
    QTest::keyClicks(codeField, QStringLiteral("12 345"));
    dialog->findChild<QPushButton*>(QStringLiteral("code-prompt-sign-in"))->click();
    QTest::qWait(100);
    if (shownDialog(controller, "code-prompt") != dialog) {
        return fail("the code prompt closed on too few digits", theme);
    }
    ok = saveWindow(controller, folder, QStringLiteral("unattended-code-") + theme, dialog) && ok;
    codeField->clear();
    QTest::keyClicks(codeField, codeNow());
    dialog->findChild<QPushButton*>(QStringLiteral("code-prompt-sign-in"))->click();
    if (!QTest::qWaitFor(
            [&] { return labelShows(host, "session-banner", QStringLiteral("Unattended session with ")); },
            kMediaPatience)) {
        return fail("the host's banner does not show the signed-in session", theme);
    }
    QTest::qWait(200);
    ok = saveWindow(host, folder, QStringLiteral("session-unattended-host-") + theme) && ok;

    // The authenticator's setup while this desk shares its screen: the key and link are hidden.
    {
        ui::TotpSetupDialog setup(&host.window, host.hub(), [] { return true; });
        setup.show();
        QTest::qWait(100);
        ok = saveWindow(host, folder, QStringLiteral("unattended-totp-shared-") + theme, &setup) && ok;
    }
    // The settings' unattended panel on its own, while access is on with a password and a session
    // runs (the authenticator cannot be set up then).
    ok = savePanel(host, folder, QStringLiteral("unattended-panel-") + theme) && ok;
    // What password sessions may do, asked while the password's own session runs: saving ends it.
    host.find<QPushButton>(QStringLiteral("password-permissions"))->click();
    if (!QTest::qWaitFor([&] { return (dialog = shownDialog(host, "capability-dialog")) != nullptr; },
                         5000)) {
        return fail("the password's capability dialog did not open", theme);
    }
    ok = saveWindow(host, folder, QStringLiteral("unattended-capabilities-ending-") + theme, dialog) && ok;
    dialog->findChild<QPushButton*>(QStringLiteral("capability-cancel"))->click();

    controller.find<QPushButton>(QStringLiteral("session-stop"))->click();
    if (!QTest::qWaitFor([&] { return !controller.hub().session() && !host.hub().session(); }, 10000)) {
        return fail("the session did not end", theme);
    }
    return ok;
}

}  // namespace corvane::testing
