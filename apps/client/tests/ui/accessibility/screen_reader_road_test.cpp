// Dialogs opened and answered again and again while a screen reader reads the application over the
// accessibility bus, each from the control a person uses:
// - Settings: the account's deletion and the sign-out question; on the sign-in view the server
//   dialog;
// - a host with unattended access and a password: "Password permissions", then attended requests
//   (the consent dialog and the screen picker);
// - the pages: Devices' "Save desk" and "Remove", Settings' unattended password, its permissions and
//   the question before the password goes;
// - a live session with control and chat: on the controller the remote keyboard, "New session" and
//   the host's question whether it may trust this device; on the host the request for sound, the
//   confirmation before trusting the controller's device and the question whether a received file
//   replaces one of the same name.
// The reader asks about every element that changes and walks the whole tree after each change, so
// a live session where nothing changes on screen must not tell it of anything again and again; the
// process must live through it all, the windows stay shown, and every dialog stands over its own
// window (its transient parent), centred. The windows are under a window manager, as on a desktop:
// after each move the reader finds the focus on a control on screen with a name, and the bus
// reports each dialog where it is drawn; a dialog cancelled gives the focus back to what opened it.
// In the session each side's window is narrowed while the person works in the other, which hides
// the chat panel holding its focus, and widened again; and Tab from the controller's "Chat & files"
// to the remote view meets only stops the reader names.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "chat/chat.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "files/file_transfer.h"
#include "rtc/video_renderer.h"
#include "service.h"
#include "sound/sound_rules.h"
#include "tests/ui/accessibility/heard_events.h"
#include "tests/ui/accessibility/screen_reader.h"
#include "tests/ui/accessibility/window_manager.h"
#include "tests/ui/shell/shell_fixture.h"
#include "tests/ui/shell/sign_in_steps.h"
#include "ui/session/remote_surface.h"
#include "unattended/policy.h"

// Xlib's macros (Status, Bool, …) clash with Qt's names: after every Qt header.
#include "tests/ui/accessibility/drawn_place.h"

using namespace corvane;
using corvane::testing::drawnPlace;
using corvane::testing::HeardEvents;
using corvane::testing::ReaderView;
using corvane::testing::runTask;
using corvane::testing::ScreenReader;
using corvane::testing::ShellWindow;
using corvane::testing::signInByView;
using corvane::testing::signInShown;
using corvane::testing::WindowManager;

namespace {

constexpr int kRounds = 5;
constexpr int kMediaPatience = 60000;

// Where the host's person saves a received file: always the same place.
QCoro::Task<std::optional<QString>> chosenPlace(QString path) {
    co_return path;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class ScreenReaderRoad : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs the harness's X server and D-Bus session";
        }
        corvane::testing::screenReaderApp();
        manager_ = std::make_unique<WindowManager>();
        ASSERT_TRUE(manager_->managing()) << "needs openbox (scripts/install-deps.sh harness)";
    }

    void TearDown() override { qunsetenv("CORVANE_INPUT_HELPER"); }

    void startService(service::AccountsMode accounts) {
        service::ServiceConfig config;
        config.port = 0;
        config.accounts = accounts;
        config.limits.resendWaitMs = 1000;
        service_ = std::make_unique<service::Service>(config);
        QString problem;
        ASSERT_TRUE(service_->start(&problem)) << problem.toStdString();
        endpoint_ = QStringLiteral("http://127.0.0.1:%1").arg(service_->port());
    }

    std::unique_ptr<ShellWindow> window(const QString& name) {
        auto w = std::make_unique<ShellWindow>("dark", "en", QSize(1000, 760), endpoint_, name);
        // Without media: the road is about the dialogs, not the picture.
        w->hub().startPeer = [](DeskClient&) -> QCoro::Task<> { co_return; };
        w->hub().captureScreen = [](DeskClient&, std::optional<QString>, bool) -> QCoro::Task<bool> {
            co_return false;
        };
        runTask(w->hub().initialize());
        return w;
    }

    // A window for a session: with its media and the input helper, as the application has them.
    std::unique_ptr<ShellWindow> sessionWindow(const QString& name,
                                               const std::function<void(DeskClientSetup&)>& adjust = {}) {
        qputenv("CORVANE_INPUT_HELPER", CORVANE_INPUT_BINARY);
        auto w = std::make_unique<ShellWindow>("dark", "en", QSize(1000, 760), endpoint_, name, adjust);
        runTask(w->hub().initialize());
        return w;
    }

    static bool onlineWithId(ShellWindow& w) {
        return QTest::qWaitFor([&] { return w.hub().online() && !w.hub().publicId().isEmpty(); }, 20000);
    }

    // The controller asks for the host from Home, its desk ID typed as a person types it.
    static void requestSession(ShellWindow& controller, ShellWindow& host) {
        controller.state().selectPage(0);
        auto* field = controller.find<QLineEdit>("connect-target");
        field->selectAll();
        QTest::keyClicks(field, host.hub().publicId());
        // With the bridge on, keys reach the field once the accessibility bus has seen them.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QString(field->text()).remove(' ') == host.hub().publicId(); }, 20000));
        auto* connect = controller.find<QPushButton>("connect-button");
        ASSERT_TRUE(QTest::qWaitFor([&] { return connect->isEnabled(); }));
        connect->click();
    }

    // A session the host grants with control and chat, sharing its first screen; live once the
    // controller has control and the picture.
    static void startSession(ShellWindow& controller, ShellWindow& host) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.hub().inputSupported(); }, 20000))
            << host.hub().inputStatus().toStdString();
        ASSERT_NO_FATAL_FAILURE(requestSession(controller, host));
        QDialog* consent = shownDialog(host, "consent-dialog");
        ASSERT_NE(consent, nullptr);
        for (const char* key : {"consent-input.control", "consent-chat"}) {
            auto* box = consent->findChild<QCheckBox*>(key);
            ASSERT_NE(box, nullptr) << key;
            if (box->isEnabled() && !box->isChecked()) {
                box->click();
            }
        }
        ASSERT_NO_FATAL_FAILURE(press(consent, "consent-accept"));
        QDialog* picker = shownDialog(host, "screen-picker");
        ASSERT_NE(picker, nullptr);
        const QList<QPushButton*> screens =
            picker->findChildren<QPushButton*>(QRegularExpression("^source-screen:"));
        ASSERT_FALSE(screens.isEmpty());
        screens.first()->click();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                rtc::VideoRenderer* renderer = controller.hub().videoRenderer();
                return controller.hub().canControl() && renderer != nullptr &&
                       renderer->frameSize().width() > 0;
            },
            kMediaPatience))
            << controller.hub().display().toStdString();
    }

    // The open dialog of that name in the window, once there is one.
    static QDialog* shownDialog(ShellWindow& w, const char* key) {
        QDialog* found = nullptr;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                found = openDialog(w, key);
                return found != nullptr;
            },
            20000));
        return found;
    }

    static QDialog* openDialog(ShellWindow& w, const char* key) {
        for (QDialog* dialog : w.window.findChildren<QDialog*>(QString::fromLatin1(key))) {
            if (dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }

    static bool dialogGone(ShellWindow& w, const char* key) {
        return QTest::qWaitFor([&] { return openDialog(w, key) == nullptr; }, 20000);
    }

    // A dialog stands over the window it belongs to: that window is its transient parent (a window
    // manager places it by that), and it opens centred over it.
    static void expectOverItsWindow(QDialog* dialog, ShellWindow& w) {
        ASSERT_NE(dialog->windowHandle(), nullptr);
        EXPECT_EQ(dialog->windowHandle()->transientParent(), w.window.windowHandle());
        EXPECT_EQ(dialog->parentWidget()->window(), &w.window);
        const QPoint off = dialog->geometry().center() - w.window.geometry().center();
        EXPECT_LE(off.manhattanLength(), 2)
            << dialog->objectName().toStdString() << " opens at " << dialog->x() << "," << dialog->y()
            << ", its window at " << w.window.x() << "," << w.window.y();
    }

    // The bus reports the dialog where it is drawn on the screen, so that a magnifier or a reader
    // that follows it looks there.
    static void expectReportedWhereDrawn(const ReaderView& view, QDialog* dialog) {
        const QString name =
            dialog->accessibleName().isEmpty() ? dialog->windowTitle() : dialog->accessibleName();
        const std::optional<ReaderView::Window> reported = view.window(name);
        QStringList windows;
        for (const ReaderView::Window& window : view.windows) {
            windows << window.role + QStringLiteral(" \"") + window.name + QLatin1Char('"');
        }
        ASSERT_TRUE(reported.has_value()) << "no window named " << name.toStdString() << " among "
                                          << windows.join(QStringLiteral(", ")).toStdString();
        const QRect drawn = drawnPlace(*dialog);
        EXPECT_TRUE(reported->place == drawn)
            << dialog->objectName().toStdString() << " reported at " << reported->place.x() << ","
            << reported->place.y() << " " << reported->place.width() << "x" << reported->place.height()
            << ", drawn at " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x"
            << drawn.height();
    }

    static void press(QDialog* dialog, const char* key) {
        auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        button->click();
    }

    // Clicks the window's button once it is shown and can be used.
    static void clickWhenReady(ShellWindow& w, const char* button) {
        QPushButton* control = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                control = w.find<QPushButton>(QString::fromLatin1(button));
                return control != nullptr && control->isVisible() && control->isEnabled();
            },
            20000))
            << button;
        control->click();
    }

    // Lets the reader read the dialog that opens in the window, answers it with the answer's button,
    // and lets the reader read what follows.
    static void answer(ShellWindow& w, ScreenReader& reader, const char* key, const char* with) {
        SCOPED_TRACE(key);
        // A dialog with a time limit closes by itself when it is not answered in time.
        const QPointer<QDialog> dialog = shownDialog(w, key);
        ASSERT_NE(dialog, nullptr);
        expectOverItsWindow(dialog, w);
        ASSERT_TRUE(reader.readOn());
        const ReaderView view = reader.look();
        expectFocusRead(view);
        expectReportedWhereDrawn(view, dialog);
        ASSERT_TRUE(dialog != nullptr && dialog->isVisible()) << "closed before it was answered";
        ASSERT_NO_FATAL_FAILURE(press(dialog, with));
        ASSERT_TRUE(dialogGone(w, key));
        ASSERT_TRUE(reader.readOn());
    }

    // Opens a dialog from its button on the window and answers it.
    static void openAndAnswer(ShellWindow& w, ScreenReader& reader, const char* button, const char* key,
                              const char* with) {
        SCOPED_TRACE(button);
        ASSERT_NO_FATAL_FAILURE(clickWhenReady(w, button));
        ASSERT_NO_FATAL_FAILURE(answer(w, reader, key, with));
    }

    // What the reader tells of the focus after a move: something has it, and whatever says it has
    // it is on screen with a name a person understands.
    static void expectFocusRead(const ReaderView& view) {
        EXPECT_FALSE(view.focused.isEmpty()) << "the reader finds no focus; it is on " << focusHeld();
        for (const ReaderView::Focused& focused : view.focused) {
            EXPECT_TRUE(focused.showing && !focused.name.trimmed().isEmpty())
                << "the reader hears " << view.focusSaid().toStdString() << "; the focus is on "
                << focusHeld();
        }
    }

    // A cancelled dialog gave the focus back to the control that opened it: the reader hears it.
    static void expectFocusBackOn(ShellWindow& w, ScreenReader& reader, const char* key) {
        auto* opener = w.find<QAbstractButton>(QString::fromLatin1(key));
        ASSERT_NE(opener, nullptr) << key;
        EXPECT_TRUE(QTest::qWaitFor([&] { return opener->hasFocus(); }, 10000))
            << "the focus is on " << focusHeld() << ", not on " << key;
        const QString name = QAccessible::queryAccessibleInterface(opener)->text(QAccessible::Name);
        const ReaderView view = reader.look();
        const bool heard = std::any_of(view.focused.cbegin(), view.focused.cend(),
                                       [&](const ReaderView::Focused& f) { return f.name == name; });
        EXPECT_TRUE(heard) << "the reader hears " << view.focusSaid().toStdString();
    }

    // Activates the window as the window manager does when the person turns to it.
    static bool activate(ShellWindow& w) {
        w.window.activateWindow();
        return QTest::qWaitForWindowActive(&w.window);
    }

    // Gives the window that width, as a person dragging its edge or a tiling desktop does.
    static void resize(ShellWindow& w, int width) {
        w.window.resize(width, w.window.height());
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.window.width() == width; }));
    }

    // Where the application holds the focus, for a failure message.
    static std::string focusHeld() {
        const QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr) {
            return "nothing";
        }
        return (focused->objectName().isEmpty() ? QString::fromLatin1(focused->metaObject()->className())
                                                : focused->objectName())
                   .toStdString() +
               (focused->isVisible() ? "" : " (hidden)");
    }

    std::unique_ptr<WindowManager> manager_;
    std::unique_ptr<service::Service> service_;
    QString endpoint_;
};

}  // namespace

// Settings: the sign-out question, cancelled and confirmed five times each while the reader reads;
// each question cancelled gives the focus back to the button that opened it, and after each
// sign-out the sign-in view is on screen in the window that stays.
TEST_F(ScreenReaderRoad, TheSignOutQuestionClosesSafelyWhileAReaderReads) {
    ASSERT_NO_FATAL_FAILURE(startService(service::AccountsMode::Required));
    auto w = window("Laptop");
    ScreenReader reader;
    ASSERT_TRUE(reader.reading());
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        if (round > 0) {
            QTest::qWait(1100);  // the service's wait before a new code to the same address
        }
        ASSERT_NO_FATAL_FAILURE(signInByView(*w, *service_, "ana@example.org"));
        expectFocusRead(reader.look());
        w->state().selectPage(3);
        ASSERT_NO_FATAL_FAILURE(
            openAndAnswer(*w, reader, "account-delete", "delete-account-dialog", "delete-cancel"));
        expectFocusBackOn(*w, reader, "account-delete");
        ASSERT_NO_FATAL_FAILURE(
            openAndAnswer(*w, reader, "account-sign-out", "sign-out-dialog", "sign-out-cancel"));
        expectFocusBackOn(*w, reader, "account-sign-out");
        ASSERT_NO_FATAL_FAILURE(
            openAndAnswer(*w, reader, "account-sign-out", "sign-out-dialog", "confirm-sign-out"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return signInShown(*w) && !w->hub().online(); }, 10000));
        ASSERT_TRUE(reader.readOn());
        EXPECT_TRUE(w->window.isVisible());
        EXPECT_TRUE(w->find<QWidget>("sign-in-view")->isVisible());
        ASSERT_NO_FATAL_FAILURE(
            openAndAnswer(*w, reader, "sign-in-change-server", "server-dialog", "sign-in-server-cancel"));
    }
}

// A host with unattended access and a password: "Password permissions" opened and cancelled five
// times, then five attended requests, each answered on the consent dialog and on the screen
// picker, while the reader reads the host.
TEST_F(ScreenReaderRoad, TheHostsPromptsCloseSafelyWhileAReaderReads) {
    ASSERT_NO_FATAL_FAILURE(startService(service::AccountsMode::Off));
    auto controller = window("Laptop");
    auto host = window("Office PC");
    for (ShellWindow* w : {controller.get(), host.get()}) {
        ASSERT_TRUE(onlineWithId(*w));
    }
    runTask(host->hub().enableUnattended());
    runTask(host->hub().setUnattendedPassword(QStringLiteral("correct horse battery")), 30000);
    ASSERT_NE(host->hub().policy().password, nullptr);
    ScreenReader reader;
    ASSERT_TRUE(reader.reading());

    host->state().selectPage(3);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(
            openAndAnswer(*host, reader, "password-permissions", "capability-dialog", "capability-cancel"));
    }

    host->state().selectPage(0);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(requestSession(*controller, *host));
        ASSERT_NO_FATAL_FAILURE(answer(*host, reader, "consent-dialog", "consent-accept"));
        ASSERT_NO_FATAL_FAILURE(answer(*host, reader, "screen-picker", "screen-picker-cancel"));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !controller->hub().session() && !host->hub().session(); }, 20000));
        ASSERT_TRUE(reader.readOn());
    }
    EXPECT_TRUE(host->window.isVisible());
}

// The dialogs of Devices and Settings, each opened and cancelled five times while the reader
// reads, on a desk with unattended access and a password and one saved desk.
TEST_F(ScreenReaderRoad, ThePagesDialogsCloseSafelyWhileAReaderReads) {
    struct Opened {
        int page;
        const char* button;
        const char* dialog;
        const char* cancel;
    };
    const Opened dialogs[] = {
        {1, "devices-save", "save-desk-dialog", "save-desk-cancel"},
        {1, "entry-remove-123456789", "remove-desk-dialog", "remove-desk-cancel"},
        {3, "unattended-set-password", "unattended-password-dialog", "unattended-password-cancel"},
        {3, "password-permissions", "capability-dialog", "capability-cancel"},
        {3, "remove-password", "unattended-confirm", "unattended-confirm-cancel"},
    };
    ASSERT_NO_FATAL_FAILURE(startService(service::AccountsMode::Off));
    auto w = window("Office PC");
    ASSERT_TRUE(onlineWithId(*w));
    runTask(w->hub().enableUnattended());
    runTask(w->hub().setUnattendedPassword(QStringLiteral("correct horse battery")), 30000);
    runTask(w->hub().saveDevice(QStringLiteral("123 456 789"), QStringLiteral("Lab")));
    ScreenReader reader;
    ASSERT_TRUE(reader.reading());
    for (const Opened& opened : dialogs) {
        SCOPED_TRACE(opened.dialog);
        w->state().selectPage(opened.page);
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            ASSERT_NO_FATAL_FAILURE(openAndAnswer(*w, reader, opened.button, opened.dialog, opened.cancel));
        }
    }
    EXPECT_TRUE(w->window.isVisible());
}

// A live session, the controller with control and chat, the host with unattended access (so that
// it can trust the controller's device) and sound it could share. Each window is narrowed while the
// other is active and widened again, with the focus in its chat panel, and the controller's page is
// walked with Tab. Then five rounds while the reader
// reads both windows, each dialog opened from its control and answered once a round: the
// controller asks for sound and the host refuses; the controller's remote keyboard and "New
// session"; the host's "Trust this device", its confirmation cancelled, then allowed and declined
// on the controller; a file the host accepts, to be saved over one of the same name, kept beside
// it or replacing it. The session goes on through it all.
TEST_F(ScreenReaderRoad, TheSessionsDialogsCloseSafelyWhileAReaderReads) {
    ASSERT_NO_FATAL_FAILURE(startService(service::AccountsMode::Off));
    auto controller = sessionWindow("Laptop");
    auto host = sessionWindow("Office PC", [](DeskClientSetup& setup) {
        setup.soundCheck = [] { return std::optional<QString>(); };
    });
    for (ShellWindow* w : {controller.get(), host.get()}) {
        ASSERT_TRUE(onlineWithId(*w));
    }
    runTask(host->hub().enableUnattended());
    runTask(host->hub().setUnattendedPassword(QStringLiteral("correct horse battery")), 30000);
    ASSERT_NO_FATAL_FAILURE(startSession(*controller, *host));

    // The host has no Downloads folder: its person chooses where a received file goes, where one
    // of that name is already.
    const QString name = QStringLiteral("report.txt");
    QTemporaryDir sent;
    QTemporaryDir saved;
    ASSERT_TRUE(writeFile(sent.filePath(name), "the new report\n"));
    ASSERT_TRUE(writeFile(saved.filePath(name), "the old report\n"));
    files::FileTransfer& received = host->hub().files();
    received.downloadsDirectory = [] { return std::optional<QString>(); };
    received.chooseSaveLocation = [place = saved.filePath(name)](const QString&) {
        return chosenPlace(place);
    };

    ScreenReader reader;
    ASSERT_TRUE(reader.reading());
    ASSERT_TRUE(reader.readOn());
    // Both windows refresh with every quality reading (one every two seconds) while nothing on
    // screen changes: the reader hears of nothing again and again. (What settles once, such as
    // the route found after the start, it may hear of once.)
    ASSERT_TRUE(QAccessible::isActive());
    {
        HeardEvents heard;
        QTest::qWait(8000);
        QStringList again;
        for (const QString& line : heard.lines()) {
            if (heard.lines().count(line) > 1 && !again.contains(line)) {
                again << line;
            }
        }
        EXPECT_TRUE(again.isEmpty()) << again.join(QLatin1Char('\n')).toStdString();
    }
    // Each side reads its chat beside the session, the focus in its message field, and works in the
    // other window meanwhile, where its own is narrowed to 800 and the panel hides: active again, its
    // focus is on a control the reader names, never on "End session" or "Stop session", which Space
    // would press. Widened again, the focus is back in the message field, and what the person types
    // next goes as a chat message, not to the remote desk.
    struct Side {
        const char* name;
        ShellWindow* w;
        ShellWindow* partner;
    };
    for (const Side& at :
         {Side{"host", host.get(), controller.get()}, Side{"controller", controller.get(), host.get()}}) {
        SCOPED_TRACE(at.name);
        ShellWindow* w = at.w;
        ShellWindow* partner = at.partner;
        ASSERT_NO_FATAL_FAILURE(clickWhenReady(*w, "chat-files"));
        auto* side = w->find<QWidget>("chat-side-panel");
        ASSERT_TRUE(QTest::qWaitFor([&] { return side->isVisible(); }));
        auto* composer = side->findChild<QLineEdit*>();
        ASSERT_NE(composer, nullptr);
        ASSERT_TRUE(activate(*w));
        composer->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return composer->hasFocus(); }));
        ASSERT_TRUE(activate(*partner));
        ASSERT_NO_FATAL_FAILURE(resize(*w, 800));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !side->isVisible(); }));
        ASSERT_TRUE(activate(*w));
        const ReaderView narrow = reader.look();
        expectFocusRead(narrow);
        for (const ReaderView::Focused& focused : narrow.focused) {
            EXPECT_NE(focused.name, "End session");
            EXPECT_NE(focused.name, "Stop session");
        }
        EXPECT_NE(focusHeld(), "session-stop");
        ASSERT_NO_FATAL_FAILURE(resize(*w, 1000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return side->isVisible(); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return composer->hasFocus(); }))
            << "the focus is on " << focusHeld();
        expectFocusRead(reader.look());
        const QString line = QStringLiteral("Back at full width, from the ") + QString::fromLatin1(at.name);
        QTest::keyClicks(QApplication::focusWidget(), line);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QList<ChatEntry>& heard = partner->hub().chatMessages();
                return !heard.isEmpty() && heard.last().text == line;
            },
            20000));
    }

    // Tab from the controller's "Chat & files" to the remote view: every stop has a name. A button is
    // named by its text; at every other stop (lists, fields, fillers) the reader tells what it hears.
    {
        ASSERT_TRUE(activate(*controller));
        QWidget* stop = controller->find<QWidget>("chat-files");
        stop->setFocus(Qt::TabFocusReason);
        QStringList walked;
        for (int step = 0; step < 40 && qobject_cast<ui::RemoteSurface*>(stop) == nullptr; ++step) {
            const QString name = QAccessible::queryAccessibleInterface(stop)->text(QAccessible::Name);
            walked << (name.isEmpty() ? QStringLiteral("(%1)").arg(stop->objectName()) : name);
            EXPECT_FALSE(name.trimmed().isEmpty()) << "Tab came to " << walked.join(" → ").toStdString();
            if (qobject_cast<QAbstractButton*>(stop) == nullptr) {
                expectFocusRead(reader.look());
            }
            // With the bridge on, a key reaches the window once the bus has seen it.
            QTest::keyClick(stop, Qt::Key_Tab);
            const QWidget* left = stop;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return QApplication::focusWidget() != nullptr && QApplication::focusWidget() != left; },
                20000))
                << "Tab did not move on from " << walked.join(" → ").toStdString();
            stop = QApplication::focusWidget();
        }
        EXPECT_NE(qobject_cast<ui::RemoteSurface*>(stop), nullptr) << walked.join(" → ").toStdString();
        expectFocusRead(reader.look());
    }

    QElapsedTimer sinceRefused;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // A host that refused sound a moment ago refuses again without asking its person.
        if (sinceRefused.isValid()) {
            QTest::qWait(int(std::max<qint64>(0, kSoundDeclineMemory.count() - sinceRefused.elapsed())));
        }
        ASSERT_NO_FATAL_FAILURE(clickWhenReady(*controller, "toolbar-audio"));
        ASSERT_NO_FATAL_FAILURE(answer(*host, reader, "sound-request", "sound-request-deny"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const std::optional<SoundRequest> asked = controller->hub().soundRequest();
                return asked && asked->state == QLatin1String("denied");
            },
            20000));
        sinceRefused.start();

        ASSERT_NO_FATAL_FAILURE(openAndAnswer(*controller, reader, "toolbar-keyboard", "remote-keyboard",
                                              "remote-keyboard-done"));
        ASSERT_NO_FATAL_FAILURE(
            openAndAnswer(*controller, reader, "new-session", "new-session-dialog", "new-session-cancel"));

        // With control live the host confirms before it asks to trust the controller's device.
        ASSERT_NO_FATAL_FAILURE(
            openAndAnswer(*host, reader, "trust-device", "widening-confirm", "widening-cancel"));
        ASSERT_NO_FATAL_FAILURE(
            openAndAnswer(*host, reader, "trust-device", "widening-confirm", "widening-allow"));
        ASSERT_NO_FATAL_FAILURE(answer(*controller, reader, "enroll-request", "enroll-request-decline"));

        runTask(controller->hub().files().sendFiles({sent.filePath(name)}));
        const char* choice = round % 2 == 0 ? "replace-keep-both" : "replace-confirm";
        ASSERT_NO_FATAL_FAILURE(openAndAnswer(*host, reader, "file-accept", "replace-file", choice));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !received.keptFile() && !received.savingFile(); }, 20000));

        EXPECT_TRUE(controller->hub().active() && host->hub().active());
        EXPECT_TRUE(controller->window.isVisible() && host->window.isVisible());
    }
    // Each "Keep both" saved the file beside the one there.
    EXPECT_EQ(QDir(saved.path()).entryList(QDir::Files).size(), 1 + (kRounds + 1) / 2);
    EXPECT_TRUE(host->hub().policy().grants.empty());
}
