// Two main windows against the local service with real peer connections and the real input
// helper, driven only through widgets found by their object names: the controller asks from Home,
// the host answers in the consent dialog and the screen picker, the controller's remote view paints
// the host's screen and its click and keys reach an X client there, and the session ends from the
// banner; chat through the panel (a sheet on a narrow window, a side panel on a wide one), read
// while it is shown and kept in a transcript, and told in a snack or the toolbar's notice line
// while it is not; a second session in a new tab while the first goes on; a declined and a
// withdrawn request; and a session that loses the service past its grace.
#include <linux/input-event-codes.h>
#include <QAccessible>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "corvane/testing/run_task.h"
#include "corvane/testing/wait_until.h"
#include "desk/desk_client.h"
#include "files/file_transfer.h"
#include "files/incoming_file.h"
#include "rtc/frame_fit.h"
#include "rtc/video_renderer.h"
#include "service.h"
#include "support/screen_colour.h"
#include "support/x_event_recorder.h"
#include "tests/ui/shell/session_layout_checks.h"
#include "tests/ui/shell/shell_fixture.h"
#include "ui/chat/chat_keeper.h"
#include "ui/chat/chat_panel.h"
#include "ui/elements/chat_bubble.h"
#include "ui/elements/dialog_guards.h"
#include "ui/session/remote_surface.h"
#include "ui/session/video_view.h"
#include "ui/shell/shell_desktop.h"
#include "ui/shell/snack_bar.h"

using namespace corvane;
using corvane::testing::EventRecorder;
using corvane::testing::ShellWindow;
using corvane::testing::waitUntil;

namespace {

// Encoding and decoding a full-HD screen in software is slow on a small, busy machine.
constexpr int kMediaPatience = 30000;
// The host's screen: the harness's Xvfb.
constexpr QSize kHostScreen(1920, 1080);
// What the test paints the host's screen with, to find it in the controller's view.
constexpr QRgb kScreenColour = qRgb(40, 150, 90);

class SessionRoad : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs the harness's X server";
        }
        corvane::testing::offscreenApp();
        qunsetenv("CORVANE_INPUT_BACKEND");
        qputenv("CORVANE_INPUT_HELPER", CORVANE_INPUT_BINARY);
    }

    void TearDown() override { qunsetenv("CORVANE_INPUT_HELPER"); }

    void startService(service::ServiceConfig config = {}) {
        config.port = 0;
        service_ = std::make_unique<service::Service>(config);
        QString problem;
        ASSERT_TRUE(service_->start(&problem)) << problem.toStdString();
        endpoint_ = QStringLiteral("http://127.0.0.1:%1").arg(service_->port());
    }

    // A main window whose hub is online under its own name, with its own settings and secure store.
    std::unique_ptr<ShellWindow> online(const QString& name) {
        auto w = std::make_unique<ShellWindow>("dark", "en", QSize(1000, 760), endpoint_, name);
        corvane::testing::runTask(w->hub().initialize());
        EXPECT_TRUE(waitUntil([&] { return w->hub().online() && !w->hub().publicId().isEmpty(); }, 20000));
        w->continueWithoutAccount();
        return w;
    }

    void startDesks() {
        controller_ = online("Laptop");
        host_ = online("Office PC");
        ASSERT_TRUE(waitUntil([&] { return !host_->hub().initializing(); }));
    }

    // What the person reads on one of the window's labels.
    static QString text(ShellWindow& w, const char* key) {
        auto* label = w.find<QLabel>(QString::fromLatin1(key));
        return label != nullptr && label->isVisible() ? label->text() : QStringLiteral("(hidden)");
    }

    // The window's snack bar while it shows that text.
    static ui::SnackBar* snackShowing(ShellWindow& w, const QString& expected) {
        auto* bar = w.find<ui::SnackBar>("snack-bar");
        return bar != nullptr && bar->isVisible() && bar->text() == expected ? bar : nullptr;
    }

    static bool showsText(ShellWindow& w, const char* key, const QString& expected) {
        return waitUntil([&] { return text(w, key) == expected; }, 15000);
    }

    // The dialog of that name the window shows now; none while it shows none.
    static QDialog* dialog(ShellWindow& w, const char* key) {
        auto* found = w.find<QDialog>(QString::fromLatin1(key));
        return found != nullptr && found->isVisible() ? found : nullptr;
    }

    // The controller types the host's desk ID on Home and presses Connect; the host's window
    // shows the consent dialog.
    QDialog* ask() {
        auto* field = controller_->find<QLineEdit>("connect-target");
        field->selectAll();
        QTest::keyClicks(field, host_->hub().publicId());
        auto* connect = controller_->find<QPushButton>("connect-button");
        EXPECT_TRUE(waitUntil([&] { return connect->isEnabled(); }));
        QTest::mouseClick(connect, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return dialog(*host_, "consent-dialog") != nullptr; }, 10000));
        return dialog(*host_, "consent-dialog");
    }

    template <typename T>
    static T* child(QWidget* parent, const QString& key) {
        T* found = parent->findChild<T*>(key);
        EXPECT_NE(found, nullptr) << key.toStdString();
        return found;
    }

    // Ticks or unticks one of the dialog's boxes as a person would.
    static void setTicked(QWidget* dialog, const QString& key, bool ticked) {
        auto* box = child<QCheckBox>(dialog, key);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isEnabled()) << key.toStdString();
        if (box->isChecked() != ticked) {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        }
        EXPECT_EQ(box->isChecked(), ticked) << key.toStdString();
    }

    // The host (by default the second window) accepts keyboard and mouse (without chat unless
    // asked to), and shares its one screen, which the picker shows with its thumbnail.
    void approveControl(QDialog* consent, bool chat = false, ShellWindow* at = nullptr) {
        ShellWindow& host = at != nullptr ? *at : *host_;
        ASSERT_NE(consent, nullptr);
        setTicked(consent, "consent-input.control", true);
        setTicked(consent, "consent-chat", chat);
        QTest::mouseClick(child<QPushButton>(consent, "consent-accept"), Qt::LeftButton);

        ASSERT_TRUE(waitUntil([&] { return dialog(host, "screen-picker") != nullptr; }, 10000));
        QDialog* picker = dialog(host, "screen-picker");
        const QList<QPushButton*> screens =
            picker->findChildren<QPushButton*>(QRegularExpression("^source-screen:"));
        ASSERT_EQ(screens.size(), 1) << "the harness's Xvfb has one screen";
        for (QPushButton* row : screens) {
            const QString id = row->objectName().mid(QStringLiteral("source-").size());
            auto* thumbnail = child<QLabel>(picker, "thumbnail-" + id);
            ASSERT_NE(thumbnail, nullptr);
            EXPECT_TRUE(waitUntil([&] { return !thumbnail->pixmap().isNull(); }, 5000)) << id.toStdString();
        }
        QTest::mouseClick(screens.first(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return dialog(host, "screen-picker") == nullptr; }));
    }

    // Both windows show the live session once the peer connection and its control channel run.
    void bothLive() {
        const auto pageShown = [&] {
            auto* page = controller_->find<QWidget>("session-page");
            return page != nullptr && page->isVisible();
        };
        const auto helloHeard = [&] { return controller_->hub().peerFeatures().has("media.renegotiate"); };
        ASSERT_TRUE(waitUntil(
            [&] {
                return pageShown() && controller_->hub().peerConnected() && host_->hub().peerConnected() &&
                       helloHeard();
            },
            kMediaPatience))
            << "controller: " << controller_->hub().display().toStdString() << " / "
            << controller_->hub().error().toStdString() << "; host: " << host_->hub().display().toStdString()
            << " / " << host_->hub().error().toStdString() << "; session page shown " << pageShown()
            << ", controller connected " << controller_->hub().peerConnected() << ", host connected "
            << host_->hub().peerConnected() << ", host's hello heard " << helloHeard();
    }

    ui::RemoteSurface* remoteView() { return controller_->find<ui::RemoteSurface>("remote-surface"); }

    // A key as the X keyboard reports it: its evdev code, keysym and the text it types.
    static void typeKey(QWidget* target, int qtKey, std::uint32_t evdev, std::uint32_t keysym,
                        const QString& text) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, qtKey, Qt::NoModifier, evdev + 8, keysym, 0, text);
            QApplication::sendEvent(target, &event);
        }
    }

    std::unique_ptr<service::Service> service_;
    QString endpoint_;
    std::unique_ptr<ShellWindow> controller_;
    std::unique_ptr<ShellWindow> host_;
};

// The horizontal or vertical run of the screen's colour through the grabbed picture at that line.
std::pair<int, int> colouredRun(const QImage& picture, bool horizontal, int line) {
    const int length = horizontal ? picture.width() : picture.height();
    int first = -1;
    int last = -1;
    for (int i = 0; i < length; ++i) {
        const QRgb seen = horizontal ? picture.pixel(i, line) : picture.pixel(line, i);
        if (std::abs(qRed(seen) - qRed(kScreenColour)) < 48 &&
            std::abs(qGreen(seen) - qGreen(kScreenColour)) < 48 &&
            std::abs(qBlue(seen) - qBlue(kScreenColour)) < 48) {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    return {first, last};
}

}  // namespace

TEST_F(SessionRoad, FromHomeToTheRemoteViewAndItsEnd) {
    corvane::testing::ScreenPainter painter;
    ASSERT_TRUE(painter.paint(kScreenColour));
    startService();
    startDesks();
    ASSERT_TRUE(waitUntil([&] { return host_->hub().inputSupported(); }))
        << host_->hub().inputStatus().toStdString();
    EventRecorder recorder(QStringLiteral(X_EVENT_RECORDER));

    QDialog* consent = ask();
    ASSERT_NE(consent, nullptr);
    EXPECT_EQ(child<QLabel>(consent, "consent-asker")->text(), "Laptop is asking to view this screen.");
    approveControl(consent);
    bothLive();
    EXPECT_TRUE(host_->hub().capabilities().contains("input.control"));
    EXPECT_FALSE(host_->hub().capabilities().contains("chat"));

    // The controller's view paints the whole host screen, fitted into the view and centred.
    ui::RemoteSurface* surface = remoteView();
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(surface->isVisible());
    QWidget* view = surface->picture();
    ASSERT_TRUE(waitUntil([&] { return view->isVisible(); }, kMediaPatience))
        << "still waiting for the picture";
    QRectF expected;
    QImage shown;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Fitted into the view as it is now: the page may still settle around it (a line
            // that comes into the toolbar makes the view lower).
            expected = rtc::fittedRect(kHostScreen, view->size());
            // Rows and columns three quarters in: away from the pointer in the middle and the X
            // client's window at the top left.
            const int row = int(expected.top() + expected.height() * 3 / 4);
            const int column = int(expected.left() + expected.width() * 3 / 4);
            shown = view->grab().toImage();
            const auto across = colouredRun(shown, true, row);
            const auto down = colouredRun(shown, false, column);
            return std::abs(across.first - expected.left()) <= 2 &&
                   std::abs(across.second + 1 - expected.right()) <= 2 &&
                   std::abs(down.first - expected.top()) <= 2 &&
                   std::abs(down.second + 1 - expected.bottom()) <= 2;
        },
        kMediaPatience))
        << "view " << view->width() << "x" << view->height() << ", expected picture at " << expected.x()
        << "," << expected.y() << " " << expected.width() << "x" << expected.height();

    // At the window's first size the remote screen has three quarters of its height, and from
    // 1100 wide up the toolbar's controls stand in one row.
    auto* toolbar = controller_->find<QWidget>("session-toolbar");
    for (const QSize size : {QSize(1280, 720), QSize(1100, 720)}) {
        controller_->window.resize(size);
        EXPECT_TRUE(waitUntil([&] {
            return controller_->window.size() == size && corvane::testing::toolbarRows(toolbar) == 1 &&
                   corvane::testing::remoteShare(controller_->window, surface) >= 0.75;
        }));
        EXPECT_EQ(corvane::testing::toolbarRows(toolbar), 1) << size.width();
        EXPECT_GE(corvane::testing::remoteShare(controller_->window, surface), 0.75)
            << size.width() << ": the remote screen is " << surface->height() << " of "
            << controller_->window.height();
    }
    controller_->window.resize(1000, 760);
    ASSERT_TRUE(waitUntil([&] { return view->width() > 0 && view->height() > 0; }));
    const QRectF picture = rtc::fittedRect(kHostScreen, view->size());

    // A click on the X client's window and two typed letters reach it on the host's screen.
    const QPointF onClient(picture.left() + picture.width() * 96 / 1920,
                           picture.top() + picture.height() * 54 / 1080);
    // The person works in the controller's window.
    controller_->window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&controller_->window));
    QTest::mouseClick(view, Qt::LeftButton, {}, onClient.toPoint());
    EXPECT_TRUE(surface->hasKeyboard());
    typeKey(surface, Qt::Key_A, KEY_A, 0x61, "a");
    typeKey(surface, Qt::Key_B, KEY_B, 0x62, "b");
    EXPECT_TRUE(recorder.saw({"button_press 1", "button_release 1", "key_press 0x61", "key_release 0x61",
                              "key_press 0x62", "key_release 0x62"}))
        << recorder.output().toStdString();

    // The controller ends the session from its banner: both windows go back to Home and say so.
    auto* stop = controller_->find<QPushButton>("session-stop");
    ASSERT_NE(stop, nullptr);
    ASSERT_TRUE(stop->isVisible());
    EXPECT_EQ(stop->text(), "End session");
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_TRUE(showsText(*controller_, "connect-status", "You ended the session"))
        << text(*controller_, "connect-status").toStdString();
    EXPECT_TRUE(showsText(*host_, "host-status", "Laptop ended the session"))
        << text(*host_, "host-status").toStdString();
    for (ShellWindow* w : {controller_.get(), host_.get()}) {
        EXPECT_FALSE(w->find<QWidget>("session-page")->isVisible());
        EXPECT_FALSE(w->find<QWidget>("session-banner-bar")->isVisible());
        EXPECT_EQ(w->hub().error(), "");
    }
}

TEST_F(SessionRoad, FullScreenTheRemoteKeyboardAndAScreenshotOfALiveSession) {
    corvane::testing::ScreenPainter painter;
    ASSERT_TRUE(painter.paint(kScreenColour));
    startService();
    startDesks();
    ASSERT_TRUE(waitUntil([&] { return host_->hub().inputSupported(); }))
        << host_->hub().inputStatus().toStdString();
    EventRecorder recorder(QStringLiteral(X_EVENT_RECORDER));
    QTemporaryDir captures;
    controller_->state().setCaptureFolder([&] { return std::optional<QString>(captures.path()); });
    approveControl(ask());
    bothLive();
    ui::RemoteSurface* surface = remoteView();
    QWidget* view = surface->picture();
    ASSERT_TRUE(waitUntil(
        [&] { return view->isVisible() && !controller_->hub().videoRenderer()->latestFrame().isNull(); },
        kMediaPatience));
    controller_->window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&controller_->window));
    const QRectF fitted = rtc::fittedRect(kHostScreen, view->size());
    QTest::mouseClick(
        view, Qt::LeftButton, {},
        QPointF(fitted.left() + fitted.width() * 96 / 1920, fitted.top() + fitted.height() * 54 / 1080)
            .toPoint());

    // Full screen: the window itself, the same remote view with the keyboard; Escape leaves it
    // without reaching the host, and keys typed in between and after do.
    QTest::mouseClick(controller_->find<QPushButton>("fullscreen"), Qt::LeftButton);
    auto* fullscreen = controller_->find<QWidget>("fullscreen-view");
    ASSERT_TRUE(waitUntil([&] { return fullscreen->isVisible() && surface->hasKeyboard(); }));
    EXPECT_EQ(remoteView(), surface);
    EXPECT_TRUE(fullscreen->isAncestorOf(surface));
    EXPECT_TRUE(controller_->window.windowState() & Qt::WindowFullScreen);
    typeKey(surface, Qt::Key_C, KEY_C, 0x63, "c");
    EXPECT_TRUE(recorder.saw({"key_press 0x63", "key_release 0x63"})) << recorder.output().toStdString();
    typeKey(surface, Qt::Key_Escape, KEY_ESC, 0xff1b, "\x1b");
    ASSERT_TRUE(waitUntil([&] { return !fullscreen->isVisible() && surface->hasKeyboard(); }));
    EXPECT_FALSE(controller_->window.windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(controller_->find<QWidget>("session-page")->isAncestorOf(surface));
    typeKey(surface, Qt::Key_D, KEY_D, 0x64, "d");
    EXPECT_TRUE(recorder.saw({"key_press 0x64", "key_release 0x64"})) << recorder.output().toStdString();
    EXPECT_FALSE(recorder.output().contains("0xff1b")) << recorder.output().toStdString();

    // Text typed in the remote keyboard, with a line break, a tab and letters the host's layout
    // lacks (zhe, e acute), arrives as typed.
    QTest::mouseClick(controller_->find<QPushButton>("toolbar-keyboard"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog(*controller_, "remote-keyboard") != nullptr; }));
    QDialog* keyboard = dialog(*controller_, "remote-keyboard");
    child<QPlainTextEdit>(keyboard, "remote-keyboard-text")
        ->insertPlainText(QStringLiteral("x\ny\tz\u0436\u00e9"));
    const QStringList typed = {"key_press 0x78", "key_press 0xff0d", "key_press 0x79", "key_press 0xff09",
                               "key_press 0x7a", "key_press 0x6d6",  "key_press 0xe9", "key_release 0xe9"};
    EXPECT_TRUE(recorder.saw(typed)) << recorder.output().toStdString();
    const QString output = recorder.output();
    for (qsizetype i = 1; i + 1 < typed.size(); ++i) {
        EXPECT_LT(output.indexOf(typed[i - 1]), output.indexOf(typed[i])) << typed[i].toStdString();
    }
    QTest::mouseClick(child<QPushButton>(keyboard, "remote-keyboard-done"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog(*controller_, "remote-keyboard") == nullptr; }));

    // A screenshot is the host's screen at its own resolution, without the view's bars. The host's
    // screen shows this window too: the picture taken while it was full screen may still be the
    // latest, so the one after it is waited for.
    const auto showsScreenAtEdges = [](const QImage& picture) {
        for (const QPoint corner : {QPoint(1919, 1079), QPoint(1919, 540), QPoint(960, 1079)}) {
            if (!picture.valid(corner) ||
                std::abs(qGreen(picture.pixel(corner)) - qGreen(kScreenColour)) >= 48) {
                return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(
        waitUntil([&] { return showsScreenAtEdges(controller_->hub().videoRenderer()->latestFrame()); },
                  kMediaPatience));
    QTest::mouseClick(controller_->find<QPushButton>("toolbar-screenshot"), Qt::LeftButton);
    // The picture is written on a worker thread: the file may show before it is whole.
    QImage shot;
    ASSERT_TRUE(waitUntil([&] {
        const QStringList shots = QDir(captures.path()).entryList({"*.png"}, QDir::Files);
        return !shots.isEmpty() && shot.load(QDir(captures.path()).filePath(shots.first()));
    }));
    EXPECT_EQ(shot.size(), kHostScreen);
    EXPECT_TRUE(showsScreenAtEdges(shot));
}

TEST_F(SessionRoad, ChatThroughThePanelIsSeenAndKept) {
    startService();
    startDesks();
    ASSERT_TRUE(waitUntil([&] { return host_->hub().inputSupported(); }))
        << host_->hub().inputStatus().toStdString();
    // The controller keeps its chat, as the application wires it.
    QTemporaryDir chats;
    ui::keepChatOf(controller_->hub(), *controller_->settings, controller_->state(), controller_->window);
    SettingsUpdate keep;
    keep.keepChat = true;
    keep.chatFolder = chats.path();
    controller_->settings->update(keep);

    approveControl(ask(), /*chat=*/true);
    bothLive();
    // A narrow window: the chat opens as a sheet over the bottom, and a second press leaves it.
    auto* page = controller_->find<QWidget>("session-page");
    controller_->window.resize(880, 760);
    ASSERT_TRUE(waitUntil([&] { return page->width() < 900; }));
    auto* chatButton = controller_->find<QPushButton>("chat-files");
    QTest::mouseClick(chatButton, Qt::LeftButton);
    auto* panel = controller_->find<ui::ChatPanel>("chat-panel");
    ASSERT_NE(panel, nullptr);
    auto* sheet = controller_->find<QWidget>("chat-sheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(panel->parentWidget(), sheet);
    EXPECT_EQ(sheet->geometry().right(), controller_->window.width() - 9);
    // Its bottom stands 20 above the toolbar, which it leaves whole.
    auto* bar = controller_->find<QWidget>("session-toolbar");
    EXPECT_EQ(sheet->geometry().bottom(), bar->mapTo(&controller_->window, QPoint(0, 0)).y() - 21);
    EXPECT_TRUE(controller_->hub().chatVisible());
    QTest::mouseClick(chatButton, Qt::LeftButton);
    EXPECT_TRUE(sheet->isVisible());
    // Its close button closes it; the toolbar's button opens it again.
    QTest::mouseClick(panel->findChild<QToolButton*>("chat-close"), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(controller_->hub().chatVisible());
    QTest::mouseClick(chatButton, Qt::LeftButton);
    EXPECT_TRUE(sheet->isVisible());
    // Grown wide enough, the sheet gives way to the side panel.
    controller_->window.resize(1200, 760);
    ASSERT_TRUE(waitUntil([&] { return !sheet->isVisible() && panel->isVisible(); }));
    EXPECT_EQ(panel->parentWidget()->objectName(), "chat-side-panel");
    EXPECT_TRUE(controller_->hub().chatVisible());
    auto* composer = child<QLineEdit>(panel, "chat-composer");
    ASSERT_TRUE(waitUntil([&] { return composer->isEnabled(); }));
    EXPECT_EQ(composer->placeholderText(), "Message your partner");
    QTest::keyClicks(composer, "Hello from the laptop");
    QTest::keyClick(composer, Qt::Key_Return);
    EXPECT_EQ(composer->text(), "");
    ASSERT_TRUE(waitUntil([&] { return host_->hub().chatMessages().size() == 1; }));
    EXPECT_EQ(host_->hub().chatMessages().first().text, "Hello from the laptop");
    // The host's chat is closed: a snack tells of the message, above the session's toolbar, and
    // its "Open" shows the chat.
    ui::SnackBar* told = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        return (told = snackShowing(*host_, "New message from Laptop: Hello from the laptop")) != nullptr;
    }));
    auto* open = child<QPushButton>(told, "snack-action");
    EXPECT_EQ(open->text(), "Open");
    EXPECT_EQ(open->accessibleName(), "Open");
    auto* hostToolbar = host_->find<QWidget>("session-toolbar");
    ASSERT_NE(hostToolbar, nullptr);
    if (hostToolbar->isVisible()) {
        EXPECT_LE(told->geometry().bottom(), hostToolbar->mapTo(&host_->shell(), QPoint(0, 0)).y());
    }
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_FALSE(told->isVisible());
    EXPECT_TRUE(waitUntil([&] { return host_->hub().chatVisible(); }));

    // The partner's answer shows as a bubble and is read at once, since the panel shows it; the
    // bubble shown already stays as it is.
    ASSERT_TRUE(waitUntil([&] { return panel->findChildren<ui::ChatBubble*>().size() == 1; }));
    const QPointer<ui::ChatBubble> shownBubble = panel->findChild<ui::ChatBubble*>();
    EXPECT_TRUE(host_->hub().chat("Hi back"));
    ASSERT_TRUE(waitUntil([&] { return panel->findChildren<ui::ChatBubble*>().size() == 2; }));
    EXPECT_EQ(controller_->hub().chatUnread(), 0);
    EXPECT_TRUE(shownBubble) << "the bubbles were made anew for a new message";

    // Both messages are in the session's transcript, in order.
    QStringList lines;
    ASSERT_TRUE(waitUntil([&] {
        const QStringList names = QDir(chats.path()).entryList(QDir::Files);
        QFile file(chats.filePath(names.value(0)));
        if (names.size() != 1 || !file.open(QIODevice::ReadOnly)) {
            return false;
        }
        lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        return lines.size() == 3;
    })) << lines.join(" / ").toStdString();
    EXPECT_TRUE(lines[0].startsWith("Session with Office PC (")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("] [me] Hello from the laptop")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith("] [peer: Office PC] Hi back")) << lines[2].toStdString();

    // Closed, the chat is no longer seen: the next message counts as unread.
    QTest::mouseClick(panel->findChild<QToolButton*>("chat-close"), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(controller_->hub().chatVisible());
    EXPECT_TRUE(host_->hub().chat("Still there?"));
    EXPECT_TRUE(waitUntil([&] { return controller_->hub().chatUnread() == 1; }));
    // On the session page the message is told in the toolbar's notice line.
    auto* toolbar = controller_->find<QWidget>("session-toolbar");
    EXPECT_TRUE(waitUntil([&] {
        auto* line = toolbar->findChild<QLabel*>("session-notice");
        // Cut to the line's room where the window is narrow; its tooltip and name are whole.
        return line != nullptr && line->toolTip() == "New message from Office PC: Still there?" &&
               line->accessibleName() == line->toolTip() && line->text().startsWith("New message from");
    }));
    EXPECT_EQ(child<QPushButton>(toolbar, "session-notice-action")->text(), "Open");

    // On another page, Home carries the unread count, and screen readers hear it with its name.
    auto* homeButton = controller_->find<QToolButton>("nav-home");
    auto* badge = controller_->find<QLabel>("home-badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->isVisible());
    QTest::mouseClick(controller_->find<QToolButton>("nav-settings"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return badge->isVisible(); }));
    EXPECT_EQ(badge->text(), "1");
    EXPECT_EQ(homeButton->accessibleName(), "Home, 1 new message");
    EXPECT_TRUE(host_->hub().chat("Hello?"));
    ASSERT_TRUE(waitUntil([&] { return badge->text() == "2"; }));
    // Away from the session page, in a snack.
    EXPECT_TRUE(waitUntil([&] { return snackShowing(*controller_, "New message from Office PC: Hello?"); }));
    EXPECT_EQ(homeButton->accessibleName(), "Home, 2 new messages");
    // Back on Home, the session is on screen again and the badge goes.
    QTest::mouseClick(homeButton, Qt::LeftButton);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(homeButton->accessibleName(), "Home");

    // A file offered while the host's chat shows: the panel has it, no snack tells of it.
    QTemporaryDir sent;
    const auto offer = [&](const QString& name) {
        QFile file(sent.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plan");
        file.close();
        corvane::testing::runTask(controller_->hub().files().sendFiles({file.fileName()}));
        EXPECT_TRUE(waitUntil([&] {
            const files::IncomingFile* incoming = host_->hub().files().incomingFile();
            return incoming != nullptr && incoming->name() == name;
        }));
        // The snacks of this change come after the current event.
        QCoreApplication::processEvents();
    };
    ASSERT_TRUE(host_->hub().chatVisible());
    offer("seen.txt");
    EXPECT_EQ(snackShowing(*host_, "Laptop wants to send you seen.txt (4 B)"), nullptr);
    host_->hub().files().acceptFile(false);
    // With the chat closed, a snack offers "Review" and the chat and files panel opens by itself.
    auto* hostPanel = host_->find<ui::ChatPanel>("chat-panel");
    QTest::mouseClick(hostPanel->findChild<QToolButton*>("chat-close"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !host_->hub().chatVisible(); }));
    offer("plan.txt");
    ui::SnackBar* review = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        return (review = snackShowing(*host_, "Laptop wants to send you plan.txt (4 B)")) != nullptr;
    }));
    EXPECT_EQ(child<QPushButton>(review, "snack-action")->text(), "Review");
    EXPECT_TRUE(waitUntil([&] { return host_->hub().chatVisible(); }));
}

// The visible one of the buttons of that name: the tab strip rebuilds its chips at each change.
template <typename T>
T* shown(ShellWindow& w, const QString& key) {
    for (T* found : w.window.findChildren<T*>(key)) {
        if (found->isVisible()) {
            return found;
        }
    }
    return nullptr;
}

// Presses the visible button of that name once it shows.
template <typename T>
void press(ShellWindow& w, const QString& key) {
    ASSERT_TRUE(waitUntil([&] { return shown<T>(w, key) != nullptr; })) << key.toStdString();
    QTest::mouseClick(shown<T>(w, key), Qt::LeftButton);
}

// A second X server whose screen is painted one colour of its own, for the second host: the
// controller's window can then tell the two hosts' pictures apart.
class SecondScreen {
public:
    static constexpr QSize kSize{1280, 720};

    // Takes the first free display whose server comes up. A number seen free may be taken by another
    // harness's server the next moment; then this one's server exits, since the lock file is shared.
    // Only the number the server itself writes once it accepts connections says it is this one's: a
    // client would otherwise reach the other harness's server through its socket file.
    explicit SecondScreen(QRgb colour) {
        for (int n = 150; n < 200 && painter_ == nullptr; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) {
                continue;
            }
            name_ = QStringLiteral(":%1").arg(n);
            server_.start(QStringLiteral("Xvfb"), {name_, "-displayfd", "1", "-screen", "0", "1280x720x24",
                                                   "-nolisten", "tcp", "-noreset"});
            server_.waitForStarted(5000);
            QByteArray announced;
            waitUntil(
                [&] {
                    announced += server_.readAllStandardOutput();
                    return announced.contains('\n') || server_.state() != QProcess::Running;
                },
                10000);
            if (announced.trimmed() == name_.mid(1).toLatin1() && server_.state() == QProcess::Running) {
                auto painter =
                    std::make_unique<corvane::testing::ScreenPainter>(name_.toLocal8Bit().constData());
                if (painter->opened()) {
                    painter_ = std::move(painter);
                    painter_->paint(colour);
                }
            }
            if (painter_ == nullptr) {
                stop();
            }
        }
    }
    ~SecondScreen() {
        painter_.reset();
        stop();
    }
    // The display's name, empty when no server came up.
    QString display() const { return painter_ != nullptr ? name_ : QString(); }

private:
    void stop() {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(2000);
        }
    }

    QProcess server_;
    QString name_;
    std::unique_ptr<corvane::testing::ScreenPainter> painter_;
};

// The second host: a desk in a process of its own that shares its screen (of that X display, by
// default the harness's) with whoever asks.
class HostDeskProcess {
public:
    HostDeskProcess(const QString& endpoint, const QString& name, const QString& display = {}) {
        if (!display.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("DISPLAY"), display);
            process_.setProcessEnvironment(environment);
        }
        process_.start(QStringLiteral(HOST_DESK_BINARY), {endpoint, name});
        const QRegularExpression online(QStringLiteral("^desk (\\d{9})$"),
                                        QRegularExpression::MultilineOption);
        EXPECT_TRUE(waitUntil([&] { return online.match(read()).hasMatch(); }, 20000))
            << output_.toStdString();
        deskId_ = online.match(output_).captured(1);
    }
    ~HostDeskProcess() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
    const QString& deskId() const { return deskId_; }
    // The line said at least `times` times.
    bool said(const QString& line, int times = 1) {
        return waitUntil([&] { return read().count(line + "\n") >= times; }, kMediaPatience);
    }
    const QString& read() {
        output_ += QString::fromUtf8(process_.readAllStandardOutput());
        return output_;
    }

private:
    QProcess process_;
    QString output_;
    QString deskId_;
};

// What the window shows three quarters into the picture of its visible remote view (away from the
// pointer and the X client's window) is about that colour, for a host screen of that size.
bool windowShows(ShellWindow& w, QSize screen, QRgb colour) {
    auto* surface = shown<ui::RemoteSurface>(w, "remote-surface");
    if (surface == nullptr || !surface->picture()->isVisible()) {
        return false;
    }
    QWidget* view = surface->picture();
    const QRectF fitted = rtc::fittedRect(screen, view->size());
    const QPoint at = view->mapTo(
        &w.window,
        QPointF(fitted.left() + fitted.width() * 3 / 4, fitted.top() + fitted.height() * 3 / 4).toPoint());
    const QImage picture = w.window.grab().toImage();
    const QRgb seen = picture.pixel(at * picture.devicePixelRatio());
    return std::abs(qRed(seen) - qRed(colour)) < 48 && std::abs(qGreen(seen) - qGreen(colour)) < 48 &&
           std::abs(qBlue(seen) - qBlue(colour)) < 48;
}

// The banner's summary the window shows.
QString bannerText(ShellWindow& w) {
    auto* summary = shown<QLabel>(w, "session-banner");
    return summary != nullptr ? summary->text() : QStringLiteral("(hidden)");
}

// A key typed where the window's keyboard focus is, once the visible remote view has it.
void typeIntoWindow(ShellWindow& w, int qtKey, std::uint32_t evdev, std::uint32_t keysym,
                    const QString& text) {
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    ASSERT_TRUE(waitUntil([&] {
        auto* surface = shown<ui::RemoteSurface>(w, "remote-surface");
        return surface != nullptr && QApplication::focusWidget() == surface;
    })) << "the remote view on screen has no keyboard";
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, qtKey, Qt::NoModifier, evdev + 8, keysym, 0, text);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }
}

constexpr QRgb kStudioColour = qRgb(60, 80, 200);

TEST_F(SessionRoad, ASecondSessionInANewTabWhileTheFirstGoesOn) {
    corvane::testing::ScreenPainter painter;
    ASSERT_TRUE(painter.paint(kScreenColour));
    SecondScreen studioScreen(kStudioColour);
    ASSERT_FALSE(studioScreen.display().isEmpty()) << "no second X server";
    startService();
    startDesks();
    ASSERT_TRUE(waitUntil([&] { return host_->hub().inputSupported(); }))
        << host_->hub().inputStatus().toStdString();
    EventRecorder recorder(QStringLiteral(X_EVENT_RECORDER));
    HostDeskProcess studio(endpoint_, QStringLiteral("Studio"), studioScreen.display());
    ASSERT_FALSE(studio.deskId().isEmpty());
    approveControl(ask());
    bothLive();

    // "New session" on the tab strip, the other desk's ID in its dialog, and Connect.
    press<QPushButton>(*controller_, "new-session");
    ASSERT_TRUE(waitUntil([&] { return dialog(*controller_, "new-session-dialog") != nullptr; }));
    QDialog* newSession = dialog(*controller_, "new-session-dialog");
    QTest::keyClicks(child<QLineEdit>(newSession, "new-session-id"), studio.deskId());
    QTest::mouseClick(child<QPushButton>(newSession, "new-session-connect"), Qt::LeftButton);

    // The new tab is on screen with its own live session and picture, and the first one goes on.
    ASSERT_TRUE(waitUntil([&] { return controller_->hub().satellites().size() == 1; }));
    DeskClient& second = *controller_->hub().satellites().first();
    ASSERT_TRUE(studio.said("live")) << studio.read().toStdString();
    ASSERT_TRUE(waitUntil([&] { return second.peerConnected(); }, kMediaPatience))
        << second.display().toStdString() << " / " << second.error().toStdString();
    EXPECT_EQ(controller_->state().tab(), &second);
    EXPECT_EQ(second.peerName(), "Studio");
    EXPECT_TRUE(controller_->hub().peerConnected());
    EXPECT_TRUE(host_->hub().active());
    EXPECT_TRUE(waitUntil([&] {
        auto* secondTab = shown<QToolButton>(*controller_, "session-tab-1");
        return secondTab != nullptr && secondTab->property("selected").toBool();
    }));

    // The window shows the Studio's screen and names it in its banner; keys typed there do not
    // reach the first host (the Studio lets this desk only watch).
    EXPECT_TRUE(waitUntil([&] { return windowShows(*controller_, SecondScreen::kSize, kStudioColour); },
                          kMediaPatience))
        << "the window does not show the Studio's screen";
    EXPECT_TRUE(bannerText(*controller_).contains("Studio")) << bannerText(*controller_).toStdString();
    EXPECT_FALSE(bannerText(*controller_).contains("Office PC")) << bannerText(*controller_).toStdString();
    typeIntoWindow(*controller_, Qt::Key_E, KEY_E, 0x65, "e");

    // Back to the first tab: its session and picture are on screen, the second goes on behind it,
    // and keys reach its host.
    press<QToolButton>(*controller_, "session-tab-0");
    EXPECT_EQ(controller_->state().tab(), nullptr);
    EXPECT_TRUE(
        waitUntil([&] { return windowShows(*controller_, kHostScreen, kScreenColour); }, kMediaPatience))
        << "the window does not show Office PC's screen";
    EXPECT_TRUE(bannerText(*controller_).contains("Office PC")) << bannerText(*controller_).toStdString();
    EXPECT_TRUE(second.active());
    typeIntoWindow(*controller_, Qt::Key_F, KEY_F, 0x66, "f");
    EXPECT_TRUE(recorder.saw({"key_press 0x66", "key_release 0x66"})) << recorder.output().toStdString();
    EXPECT_FALSE(recorder.output().contains("0x65")) << "a key typed on the Studio's tab reached Office PC";

    // "End session" on the Studio's tab ends only its session: its tab shows its own page.
    press<QToolButton>(*controller_, "session-tab-1");
    EXPECT_TRUE(waitUntil([&] { return bannerText(*controller_).contains("Studio"); }));
    press<QPushButton>(*controller_, "session-stop");
    EXPECT_TRUE(studio.said("ended controller_stopped")) << studio.read().toStdString();
    EXPECT_TRUE(waitUntil([&] { return shown<QWidget>(*controller_, "tab-status-card") != nullptr; }));
    EXPECT_TRUE(controller_->hub().peerConnected());
    EXPECT_TRUE(host_->hub().active());

    // Asked again from its page, then closed: closing a live tab ends its session on both sides and
    // leaves the first alone.
    press<QPushButton>(*controller_, "tab-again");
    ASSERT_TRUE(studio.said("live", 2)) << studio.read().toStdString();
    ASSERT_TRUE(waitUntil([&] { return second.active(); }, kMediaPatience));
    press<QToolButton>(*controller_, "session-tab-close-1");
    EXPECT_TRUE(waitUntil([&] { return controller_->hub().satellites().isEmpty(); }, 15000));
    EXPECT_TRUE(studio.said("ended controller_stopped", 2)) << studio.read().toStdString();
    EXPECT_TRUE(controller_->hub().peerConnected());
    EXPECT_TRUE(host_->hub().active());
    EXPECT_EQ(controller_->hub().error(), "");
}

// The keyboard-back chord, pressed in the order a person might: Ctrl, Alt, then Shift.
void pressChord(QWidget* target) {
    const std::pair<int, Qt::KeyboardModifiers> presses[] = {
        {Qt::Key_Control, Qt::NoModifier},
        {Qt::Key_Alt, Qt::ControlModifier},
        {Qt::Key_Shift, Qt::ControlModifier | Qt::AltModifier}};
    for (const auto& [key, held] : presses) {
        QKeyEvent event(QEvent::KeyPress, key, held);
        QApplication::sendEvent(target, &event);
    }
}

TEST_F(SessionRoad, FullScreenAndTheChatFollowWhatIsOnScreen) {
    startService();
    startDesks();
    HostDeskProcess studio(endpoint_, QStringLiteral("Studio"));
    ASSERT_FALSE(studio.deskId().isEmpty());
    approveControl(ask(), /*chat=*/true);
    bothLive();
    DeskClient& office = controller_->hub();
    controller_->window.resize(1400, 860);
    auto* page = controller_->find<QWidget>("session-page");
    ASSERT_TRUE(waitUntil([&] { return page->width() >= 900; }));
    controller_->window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&controller_->window));

    // The chat beside the remote view, then full screen: it covers the panel, so a message that
    // comes meanwhile is unread and marked on the handle.
    auto* chatButton = controller_->find<QPushButton>("chat-files");
    QTest::mouseClick(chatButton, Qt::LeftButton);
    auto* panel = controller_->find<ui::ChatPanel>("chat-panel");
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible() && office.chatVisible(); }));
    auto* fullscreenButton = controller_->find<QPushButton>("fullscreen");
    QTest::mouseClick(fullscreenButton, Qt::LeftButton);
    auto* fullscreen = controller_->find<QWidget>("fullscreen-view");
    ASSERT_TRUE(waitUntil([&] { return fullscreen->isVisible(); }));
    EXPECT_FALSE(office.chatVisible());
    EXPECT_TRUE(host_->hub().chat("One"));
    EXPECT_TRUE(waitUntil([&] {
        auto* dot = controller_->find<QWidget>("fullscreen-handle-unread");
        return dot != nullptr && dot->isVisible();
    })) << "unread "
        << office.chatUnread();
    EXPECT_EQ(office.chatUnread(), 1);

    // What full screen covers is out of the keyboard's way and hidden from screen readers: Tab
    // from the handle goes round the view's own controls only.
    for (const char* key : {"session-stop", "session-tab-0", "new-session", "chat-files", "nav-home"}) {
        auto* covered = controller_->find<QWidget>(key);
        ASSERT_NE(covered, nullptr) << key;
        EXPECT_FALSE(covered->isVisible()) << key;
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(covered)->state().invisible) << key;
    }
    auto* handle = controller_->find<QWidget>("fullscreen-handle");
    QTest::mouseClick(handle, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return controller_->find<QWidget>("fullscreen-controls")->isVisible(); }));
    handle->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int i = 0; i < 10 && QApplication::focusWidget() != nullptr; ++i) {
        QWidget* focus = QApplication::focusWidget();
        visited << focus->objectName();
        EXPECT_TRUE(fullscreen->isAncestorOf(focus)) << visited.join(" → ").toStdString();
        if (qobject_cast<ui::RemoteSurface*>(focus) != nullptr) {
            break;  // Tab there is a key for the host
        }
        QTest::keyClick(focus, Qt::Key_Tab);
    }

    // The keyboard-back chord leaves full screen and gives the keyboard to the toolbar, saying so.
    ui::RemoteSurface* surface = remoteView();
    surface->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(surface->hasKeyboard());
    pressChord(surface);
    ASSERT_TRUE(waitUntil([&] { return !fullscreen->isVisible(); })) << "still full screen";
    EXPECT_TRUE(waitUntil([&] { return chatButton->hasFocus(); }))
        << (QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName().toStdString()
                                                   : "nothing");
    auto* toolbar = controller_->find<QWidget>("session-toolbar");
    EXPECT_TRUE(waitUntil([&] {
        auto* line = toolbar->findChild<QLabel*>("session-notice");
        return line != nullptr && line->isVisible() && line->text() == "Keyboard returned to Corvane.";
    }));
    // Back beside the view, the chat is seen again.
    EXPECT_TRUE(waitUntil([&] { return panel->isVisible() && office.chatUnread() == 0; }));

    // A desktop note's chat action in full screen leaves it and shows the chat.
    MethodChannel attention("com.corvane/attention");
    attention.setRunnerHandler([](const QString& method, const QVariant&) {
        return ChannelReply::success(method == "notify" ? QVariant(true) : QVariant());
    });
    MethodChannel windowChannel("com.corvane/window");
    windowChannel.setRunnerHandler([](const QString&, const QVariant&) { return ChannelReply::success({}); });
    ui::ShellDesktop desktop(controller_->state(), &attention, WindowControl(&windowChannel),
                             [] { return false; });
    QTest::mouseClick(fullscreenButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return fullscreen->isVisible(); }));
    attention.callApp("activated",
                      QVariantMap{{"id", QStringLiteral("chat:") + *ui::currentSessionId(office)}});
    EXPECT_TRUE(
        waitUntil([&] { return !fullscreen->isVisible() && panel->isVisible() && office.chatVisible(); }));

    // Another tab closes the side panel; the chat of the tab that went is no longer seen, so its
    // chip counts what comes meanwhile.
    press<QPushButton>(*controller_, "new-session");
    ASSERT_TRUE(waitUntil([&] { return dialog(*controller_, "new-session-dialog") != nullptr; }));
    QDialog* newSession = dialog(*controller_, "new-session-dialog");
    QTest::keyClicks(child<QLineEdit>(newSession, "new-session-id"), studio.deskId());
    QTest::mouseClick(child<QPushButton>(newSession, "new-session-connect"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return controller_->hub().satellites().size() == 1; }));
    DeskClient& second = *controller_->hub().satellites().first();
    ASSERT_TRUE(waitUntil([&] { return second.active(); }, kMediaPatience)) << second.display().toStdString();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(office.chatVisible());
    EXPECT_TRUE(host_->hub().chat("Two"));
    EXPECT_TRUE(waitUntil([&] {
        auto* first = shown<QToolButton>(*controller_, "session-tab-0");
        return first != nullptr && first->text().endsWith("(1)");
    })) << "unread "
        << office.chatUnread();

    // Back on the first tab, on a narrow window: the chat opens as a sheet; full screen closes it,
    // and so does showing another tab.
    press<QToolButton>(*controller_, "session-tab-0");
    controller_->window.resize(860, 760);
    ASSERT_TRUE(waitUntil([&] { return page->isVisible() && page->width() < 900; }));
    QTest::mouseClick(chatButton, Qt::LeftButton);
    auto* sheet = controller_->find<QWidget>("chat-sheet");
    ASSERT_TRUE(waitUntil([&] { return sheet != nullptr && sheet->isVisible(); }));
    QTest::mouseClick(fullscreenButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return fullscreen->isVisible(); }));
    EXPECT_FALSE(sheet->isVisible());
    typeKey(remoteView(), Qt::Key_Escape, KEY_ESC, 0xff1b, "\x1b");
    ASSERT_TRUE(waitUntil([&] { return !fullscreen->isVisible(); }));
    QTest::mouseClick(chatButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
    press<QToolButton>(*controller_, "session-tab-1");
    EXPECT_TRUE(waitUntil([&] { return !sheet->isVisible(); }));
    EXPECT_FALSE(office.chatVisible());
}

TEST_F(SessionRoad, ADeclinedAndAWithdrawnRequest) {
    startService();
    startDesks();

    QDialog* consent = ask();
    ASSERT_NE(consent, nullptr);
    QTest::mouseClick(child<QPushButton>(consent, "consent-reject"), Qt::LeftButton);
    EXPECT_TRUE(showsText(*controller_, "connect-status", "Office PC declined the request"))
        << text(*controller_, "connect-status").toStdString();
    EXPECT_TRUE(showsText(*host_, "host-status", "You declined the request"))
        << text(*host_, "host-status").toStdString();
    EXPECT_EQ(dialog(*host_, "consent-dialog"), nullptr);

    // Asked again, and the controller cancels while the host's dialog is open: the dialog goes and
    // the host reads who withdrew.
    consent = ask();
    ASSERT_NE(consent, nullptr);
    auto* cancel = controller_->find<QPushButton>("cancel-request");
    ASSERT_TRUE(waitUntil([&] { return cancel->isVisible(); }));
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return dialog(*host_, "consent-dialog") == nullptr; }));
    EXPECT_TRUE(showsText(*host_, "host-status", "Laptop cancelled the request"))
        << text(*host_, "host-status").toStdString();
    EXPECT_TRUE(showsText(*controller_, "connect-status", "You cancelled the request"))
        << text(*controller_, "connect-status").toStdString();
}

TEST_F(SessionRoad, ASessionThatLosesTheServicePastItsGraceEndsOnBothWindows) {
    service::ServiceConfig config;
    config.limits.setGrace(10);
    // The service stays away far beyond the grace.
    config.limits.restartWindowMs = 60000;
    startService(config);
    startDesks();
    approveControl(ask());
    bothLive();
    // Each desk tells the service once its peer connection is up; only then is the session held.
    ASSERT_TRUE(waitUntil([&] {
        return service_->holdsConnectedSession(host_->hub().deviceId().toStdString()) &&
               service_->holdsConnectedSession(controller_->hub().deviceId().toStdString());
    }));

    service_->restart();
    // Whichever desk's hold runs out first ends the session and tells the other over the peer
    // connection: each window says the connection was lost, in one of its two ways.
    const QStringList lost{"The connection to the service was lost, so the session ended. Reconnecting…",
                           "The connection to the service was lost, so the session ended.",
                           "The connection was lost"};
    EXPECT_TRUE(waitUntil([&] { return lost.contains(text(*controller_, "connect-status")); }, 30000))
        << text(*controller_, "connect-status").toStdString();
    EXPECT_TRUE(waitUntil([&] { return lost.contains(text(*host_, "host-status")); }, 10000))
        << text(*host_, "host-status").toStdString();
    for (ShellWindow* w : {controller_.get(), host_.get()}) {
        EXPECT_FALSE(w->find<QWidget>("session-page")->isVisible());
        EXPECT_FALSE(w->find<QWidget>("session-banner-bar")->isVisible());
    }
}
