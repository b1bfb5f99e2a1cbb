#include "tests/ui/shell/session_scenes.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

#include "corvane/testing/run_task.h"
#include "desk/desk_client.h"
#include "files/file_transfer.h"
#include "rtc/video_renderer.h"
#include "support/screen_colour.h"
#include "tests/ui/shell/screenshot_support.h"
#include "ui/shell/shell_desktop.h"
#include "ui/shell/snack_bar.h"

namespace corvane::testing {
namespace {

constexpr int kMediaPatience = 30000;

bool snackStarts(ShellWindow& w, const char* start) {
    auto* bar = w.find<ui::SnackBar>(QStringLiteral("snack-bar"));
    return bar != nullptr && bar->isVisible() && bar->text().startsWith(QLatin1String(start));
}

bool fail(const char* what, const QString& theme) {
    std::fprintf(stderr, "session scenes (%s): %s\n", qPrintable(theme), what);
    return false;
}

}  // namespace

bool sessionScenes(const QString& theme, const QString& endpoint, const QDir& folder) {
    ShellWindow controller(theme, QStringLiteral("en"), {1100, 760}, endpoint, QStringLiteral("Laptop"));
    // The host can offer its sound (no sound server is needed to be asked, only to answer yes).
    ShellWindow host(
        theme, QStringLiteral("en"), {1100, 760}, endpoint, QStringLiteral("Office PC"),
        [](DeskClientSetup& setup) { setup.soundCheck = [] { return std::optional<QString>(); }; });
    if (!bringOnline(controller) || !bringOnline(host)) {
        return fail("the hubs did not come online", theme);
    }
    // The host offers unattended access, so that it can trust the controller's device later.
    runTask(host.hub().enableUnattended());
    runTask(host.hub().setUnattendedPassword(QStringLiteral("correct horse battery")), 30000);
    ScreenPainter painter;
    if (!painter.paint(hostDesktop(host))) {
        return fail("the X screen could not be painted", theme);
    }

    QTest::keyClicks(controller.find<QLineEdit>(QStringLiteral("connect-target")), host.hub().publicId());
    controller.find<QPushButton>(QStringLiteral("connect-button"))->click();
    if (!QTest::qWaitFor([&] { return shownDialog(host, "consent-dialog") != nullptr; }, 10000)) {
        return fail("no consent dialog", theme);
    }
    QDialog* consent = shownDialog(host, "consent-dialog");
    bool ok = saveWindow(host, folder, QStringLiteral("consent-dialog-") + theme, consent);
    for (const char* key : {"consent-input.control", "consent-chat"}) {
        if (auto* box = consent->findChild<QCheckBox*>(QString::fromLatin1(key));
            box != nullptr && box->isEnabled() && !box->isChecked()) {
            box->click();
        }
    }
    consent->findChild<QPushButton*>(QStringLiteral("consent-accept"))->click();

    if (!QTest::qWaitFor([&] { return shownDialog(host, "screen-picker") != nullptr; }, 10000)) {
        return fail("no screen picker", theme);
    }
    QDialog* picker = shownDialog(host, "screen-picker");
    const QList<QLabel*> thumbnails = picker->findChildren<QLabel*>(QRegularExpression("^thumbnail-"));
    const bool pictured = QTest::qWaitFor(
        [&] {
            return std::all_of(thumbnails.begin(), thumbnails.end(),
                               [](QLabel* label) { return !label->pixmap().isNull(); });
        },
        5000);
    if (!pictured) {
        return fail("a screen has no thumbnail", theme);
    }
    ok = saveWindow(host, folder, QStringLiteral("screen-picker-") + theme, picker) && ok;
    const QList<QPushButton*> screens =
        picker->findChildren<QPushButton*>(QRegularExpression("^source-screen:"));
    if (screens.isEmpty()) {
        return fail("the picker lists no screen", theme);
    }
    screens.first()->click();

    // The session page while the peer connection is still being made: no picture yet.
    int frames = 0;
    QObject counting;
    QObject::connect(controller.hub().videoRenderer(), &rtc::VideoRenderer::frameChanged, &counting,
                     [&frames] { ++frames; });
    auto* page = controller.find<QWidget>(QStringLiteral("session-page"));
    if (!QTest::qWaitFor([&] { return page->isVisible(); }, kMediaPatience)) {
        return fail("no session page", theme);
    }
    if (frames == 0) {
        ok = saveWindow(controller, folder, QStringLiteral("session-connecting-") + theme) && ok;
    }
    // The picture has come and settled: a few frames after the first.
    if (!QTest::qWaitFor([&] { return frames > 0; }, kMediaPatience)) {
        return fail("no remote picture", theme);
    }
    // A still screen may send only a few frames: the picture is taken after five seconds anyway.
    static_cast<void>(QTest::qWaitFor([&] { return frames >= 10; }, 10000));
    // The person works in the remote view: it has the keyboard, and the toolbar says how to get it
    // back.
    controller.window.activateWindow();
    controller.find<QWidget>(QStringLiteral("remote-surface"))->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    ok = saveWindow(controller, folder, QStringLiteral("session-") + theme) && ok;
    ok = saveWindow(host, folder, QStringLiteral("session-host-") + theme) && ok;
    // Also at the window's first size, 1280×720.
    ok = saveAtSizes(controller, folder, QStringLiteral("session"), theme,
                     {QSize(800, 600), QSize(1280, 720), QSize(1920, 1080)}) &&
         ok;
    ok = saveAtSizes(host, folder, QStringLiteral("session-host"), theme) && ok;

    // Full screen with its session panel pulled down, and back.
    controller.find<QPushButton>(QStringLiteral("fullscreen"))->click();
    auto* handle = controller.find<QPushButton>(QStringLiteral("fullscreen-handle"));
    if (handle == nullptr || !QTest::qWaitFor([&] { return handle->isVisible(); }, 10000)) {
        return fail("no full-screen view", theme);
    }
    handle->click();
    QTest::qWait(100);
    ok = saveWindow(controller, folder, QStringLiteral("fullscreen-panel-") + theme) && ok;
    controller.find<QPushButton>(QStringLiteral("exit-fullscreen"))->click();
    if (!QTest::qWaitFor([&] { return page->isVisible() && !handle->isVisible(); }, 10000)) {
        return fail("full screen did not end", theme);
    }

    // The remote keyboard.
    controller.find<QPushButton>(QStringLiteral("toolbar-keyboard"))->click();
    if (!QTest::qWaitFor([&] { return shownDialog(controller, "remote-keyboard") != nullptr; }, 10000)) {
        return fail("no remote keyboard", theme);
    }
    QDialog* keyboard = shownDialog(controller, "remote-keyboard");
    ok = saveWindow(controller, folder, QStringLiteral("remote-keyboard-") + theme, keyboard) && ok;
    keyboard->findChild<QPushButton*>(QStringLiteral("remote-keyboard-done"))->click();

    // On another page the bar leads back to the session, on both sides.
    for (ShellWindow* w : {&controller, &host}) {
        w->state().selectPage(2);
        auto* bar = w->find<QWidget>(QStringLiteral("return-to-session-bar"));
        if (bar == nullptr || !bar->isVisible()) {
            return fail("no bar back to the session", theme);
        }
        const QString name = QString::fromLatin1(w == &host ? "return-bar-host-" : "return-bar-") + theme;
        ok = saveWindow(*w, folder, name) && ok;
        w->find<QPushButton>(QStringLiteral("return-to-session"))->click();
    }
    if (!QTest::qWaitFor([&] { return page->isVisible(); }, 10000)) {
        return fail("the session page did not come back", theme);
    }

    // The picture quality menu open over the toolbar.
    auto* quality = controller.find<QToolButton>(QStringLiteral("quality-menu"));
    if (quality == nullptr || !quality->isVisible()) {
        return fail("no quality menu", theme);
    }
    ok = saveWindowWithMenu(controller, folder, QStringLiteral("quality-menu-") + theme, quality) && ok;

    // A message from the host while the controller's chat is closed: its button counts it.
    host.hub().chat(QStringLiteral("Hello from the office."));
    if (!QTest::qWaitFor([&] { return controller.hub().chatMessages().size() == 1; }, 10000)) {
        return fail("the host's first message did not arrive", theme);
    }
    QTest::qWait(100);
    ok = saveWindow(controller, folder, QStringLiteral("chat-unread-") + theme) && ok;

    // The chat beside the remote view, and as a sheet on a narrower window.
    auto* chatButton = controller.find<QPushButton>(QStringLiteral("chat-files"));
    chatButton->click();
    auto* composer = controller.find<QLineEdit>(QStringLiteral("chat-composer"));
    QTest::keyClicks(composer, QStringLiteral("Could you open the quarterly report?"));
    QTest::keyClick(composer, Qt::Key_Return);
    if (!QTest::qWaitFor([&] { return host.hub().chatMessages().size() == 2; }, 10000)) {
        return fail("the chat message did not arrive", theme);
    }
    // The host's window tells of the message in a snack.
    if (!QTest::qWaitFor([&] { return snackStarts(host, "New message from "); }, 10000)) {
        return fail("no snack of the chat message", theme);
    }
    ok = saveWindow(host, folder, QStringLiteral("snack-chat-") + theme) && ok;
    host.hub().chat(QStringLiteral("Sure, one moment. It is in the shared folder."));
    if (!QTest::qWaitFor([&] { return controller.hub().chatMessages().size() == 3; }, 10000)) {
        return fail("the chat answer did not arrive", theme);
    }
    QTest::qWait(100);  // the bubbles' layout
    ok = saveWindow(controller, folder, QStringLiteral("chat-side-") + theme) && ok;
    // More messages than the panel holds: it scrolls, with its scroll bar.
    for (int i = 1; i <= 8; ++i) {
        host.hub().chat(QStringLiteral("Page %1 of the report is ready.").arg(i));
    }
    if (!QTest::qWaitFor([&] { return controller.hub().chatMessages().size() == 11; }, 10000)) {
        return fail("the longer chat did not arrive", theme);
    }
    QTest::qWait(150);
    ok = saveWindow(controller, folder, QStringLiteral("chat-scrolled-") + theme) && ok;
    controller.window.resize(860, 760);
    if (!QTest::qWaitFor([&] { return page->width() < 900; }, 10000)) {
        return fail("the window did not narrow", theme);
    }
    chatButton->click();
    auto* sheet = controller.find<QWidget>(QStringLiteral("chat-sheet"));
    if (sheet == nullptr || !sheet->isVisible()) {
        return fail("no chat sheet", theme);
    }
    QTest::qWait(100);
    ok = saveWindow(controller, folder, QStringLiteral("chat-sheet-") + theme) && ok;
    controller.window.resize(1100, 760);

    // Trusting the controller's device: the controller's question, then the host's choice.
    QPushButton* trust = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                trust = host.find<QPushButton>(QStringLiteral("trust-device"));
                return trust != nullptr && trust->isVisible() && trust->isEnabled();
            },
            10000)) {
        return fail("no trust button", theme);
    }
    trust->click();
    // With remote control live the host confirms first.
    if (QTest::qWaitFor([&] { return shownDialog(host, "widening-confirm") != nullptr; }, 10000)) {
        shownDialog(host, "widening-confirm")
            ->findChild<QPushButton*>(QStringLiteral("widening-allow"))
            ->click();
    }
    if (!QTest::qWaitFor([&] { return shownDialog(controller, "enroll-request") != nullptr; }, 10000)) {
        return fail("no trust question on the controller", theme);
    }
    QDialog* question = shownDialog(controller, "enroll-request");
    ok = saveWindow(controller, folder, QStringLiteral("trust-request-") + theme, question) && ok;
    question->findChild<QPushButton*>(QStringLiteral("enroll-request-trust"))->click();
    if (!QTest::qWaitFor([&] { return shownDialog(host, "capability-dialog") != nullptr; }, 10000)) {
        return fail("no capability choice on the host", theme);
    }
    QDialog* choose = shownDialog(host, "capability-dialog");
    ok = saveWindow(host, folder, QStringLiteral("trust-choose-") + theme, choose) && ok;
    choose->findChild<QPushButton*>(QStringLiteral("capability-confirm"))->click();
    if (!QTest::qWaitFor(
            [&] { return controller.hub().trustNotice().contains(QStringLiteral("now trusts")); }, 10000)) {
        return fail("the device was not trusted", theme);
    }
    QTest::qWait(100);
    ok = saveWindow(controller, folder, QStringLiteral("trust-notice-") + theme) && ok;
    ok = saveWindow(host, folder, QStringLiteral("trust-host-") + theme) && ok;

    // The controller asks for sound; the host is asked, and denies it. (After the controller's
    // pictures: its toolbar tells of the refusal for a while.)
    auto* sound = controller.find<QPushButton>(QStringLiteral("toolbar-audio"));
    if (!QTest::qWaitFor([&] { return sound->isEnabled(); }, 10000)) {
        return fail("sound cannot be asked for", theme);
    }
    // The host has closed the chat message's snack meanwhile.
    host.find<ui::SnackBar>(QStringLiteral("snack-bar"))->dismiss();
    sound->click();
    if (!QTest::qWaitFor([&] { return shownDialog(host, "sound-request") != nullptr; }, 10000)) {
        return fail("no sound prompt", theme);
    }
    QDialog* prompt = shownDialog(host, "sound-request");
    ok = saveWindow(host, folder, QStringLiteral("sound-prompt-") + theme, prompt) && ok;
    prompt->findChild<QPushButton*>(QStringLiteral("sound-request-deny"))->click();
    if (!QTest::qWaitFor(
            [&] {
                const auto asked = controller.hub().soundRequest();
                return asked && asked->state == QStringLiteral("denied");
            },
            10000)) {
        return fail("the sound request was not denied", theme);
    }

    // A file offered to the host: a snack with "Review", and the chat and files panel opens.
    QTemporaryDir files;
    QFile report(files.filePath(QStringLiteral("quarterly-report-2026-final.pdf")));
    if (!report.open(QIODevice::WriteOnly) || report.write(QByteArray(1300000, 'r')) != 1300000) {
        return fail("no file to offer", theme);
    }
    report.close();
    runTask(controller.hub().files().sendFiles({report.fileName()}));
    if (!QTest::qWaitFor([&] { return snackStarts(host, "Laptop wants to send you "); }, 10000)) {
        return fail("no snack of the file offer", theme);
    }
    QTest::qWait(100);
    ok = saveWindow(host, folder, QStringLiteral("snack-offer-") + theme) && ok;

    // The host answers in the chat and accepts the file into its Downloads: its window (with the
    // runner's channels, as the application has them) and the controller's tell of the saved file.
    MethodChannel attention(QStringLiteral("com.corvane/attention"));
    attention.setRunnerHandler([](const QString& method, const QVariant&) {
        return ChannelReply::success(method == QLatin1String("notify") ? QVariant(true) : QVariant());
    });
    MethodChannel windowChannel(QStringLiteral("com.corvane/window"));
    windowChannel.setRunnerHandler([](const QString&, const QVariant&) { return ChannelReply::success({}); });
    ui::ShellDesktop desktop(host.state(), &attention, WindowControl(&windowChannel), [] { return true; });
    QTemporaryDir downloads;
    host.hub().files().downloadsDirectory = [path = downloads.path()] {
        return std::optional<QString>(path);
    };
    host.hub().chat(QStringLiteral("Reply from the host: the report is on its way to Downloads."));
    auto* accept = host.find<QPushButton>(QStringLiteral("file-accept"));
    if (accept == nullptr || !QTest::qWaitFor([&] { return accept->isVisible(); }, 10000)) {
        return fail("no file to accept", theme);
    }
    accept->click();
    if (!QTest::qWaitFor(
            [&] {
                const QList<files::FileLogEntry>& log = controller.hub().files().log();
                return host.hub().files().savedCount() == 1 && !log.isEmpty() &&
                       log.last().text.startsWith(QLatin1String("Delivered to"));
            },
            kMediaPatience)) {
        return fail("the file was not saved", theme);
    }
    QTest::qWait(100);
    ok = saveWindow(host, folder, QStringLiteral("chat-saved-") + theme) && ok;
    ok = saveWindow(controller, folder, QStringLiteral("chat-delivered-") + theme) && ok;

    controller.find<QPushButton>(QStringLiteral("session-stop"))->click();
    if (!QTest::qWaitFor([&] { return !controller.hub().session() && !host.hub().session(); }, 10000)) {
        return fail("the session did not end", theme);
    }
    return ok;
}

}  // namespace corvane::testing
