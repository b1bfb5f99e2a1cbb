// A live session between two main windows drawn by xcb on the harness's X server, as a person
// sees them, not on the offscreen platform: the controller's toolbar stands in one row from 800 to
// 1920 wide with its keyboard hint readable, its quality menu opens inside the window, and once the
// host saved a file the controller sent, nothing in the host's chat panel is wider than the panel
// and the saving is told once.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "corvane/testing/run_task.h"
#include "corvane/testing/wait_until.h"
#include "desk/desk_client.h"
#include "files/file_transfer.h"
#include "rtc/video_renderer.h"
#include "service.h"
#include "support/screen_colour.h"
#include "tests/ui/elements/cut_off.h"
#include "tests/ui/shell/screenshot_support.h"
#include "tests/ui/shell/session_layout_checks.h"
#include "ui/elements/elided_label.h"
#include "ui/session/toolbar_rules.h"
#include "ui/shell/shell_desktop.h"
#include "ui/shell/snack_bar.h"

using namespace corvane;
using corvane::testing::ShellWindow;
using corvane::testing::waitUntil;

namespace {

constexpr int kMediaPatience = 30000;

class SessionWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs the harness's X server";
        }
        corvane::testing::windowApp();
        qputenv("CORVANE_INPUT_HELPER", CORVANE_INPUT_BINARY);
        service::ServiceConfig config;
        config.port = 0;
        service_ = std::make_unique<service::Service>(config);
        QString problem;
        ASSERT_TRUE(service_->start(&problem)) << problem.toStdString();
        const QString endpoint = QStringLiteral("http://127.0.0.1:%1").arg(service_->port());
        controller_ = std::make_unique<ShellWindow>("dark", "en", QSize(1280, 720), endpoint, "Laptop");
        host_ = std::make_unique<ShellWindow>("dark", "en", QSize(1280, 720), endpoint, "Office PC");
        ASSERT_TRUE(corvane::testing::bringOnline(*controller_));
        ASSERT_TRUE(corvane::testing::bringOnline(*host_));
    }

    void TearDown() override { qunsetenv("CORVANE_INPUT_HELPER"); }

    // The controller asks from Home; the host grants control, chat and files and shares its screen.
    void startSession() {
        QTest::keyClicks(controller_->find<QLineEdit>("connect-target"), host_->hub().publicId());
        controller_->find<QPushButton>("connect-button")->click();
        QDialog* consent = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] { return (consent = corvane::testing::shownDialog(*host_, "consent-dialog")); }, 10000));
        for (const char* key : {"consent-input.control", "consent-chat"}) {
            auto* box = consent->findChild<QCheckBox*>(key);
            ASSERT_NE(box, nullptr) << key;
            if (box->isEnabled() && !box->isChecked()) {
                box->click();
            }
        }
        consent->findChild<QPushButton*>("consent-accept")->click();
        QDialog* picker = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] { return (picker = corvane::testing::shownDialog(*host_, "screen-picker")); }, 10000));
        const QList<QPushButton*> screens =
            picker->findChildren<QPushButton*>(QRegularExpression("^source-screen:"));
        ASSERT_FALSE(screens.isEmpty());
        screens.first()->click();
        ASSERT_TRUE(waitUntil(
            [&] {
                rtc::VideoRenderer* renderer = controller_->hub().videoRenderer();
                return controller_->hub().canControl() && renderer != nullptr &&
                       renderer->frameSize().width() > 0 && controller_->hub().peerFeatures().has("quality");
            },
            kMediaPatience))
            << controller_->hub().display().toStdString();
    }

    // Resizes a window and waits until the server and the layout have settled on that size.
    static void resize(ShellWindow& w, QSize size, const std::function<bool()>& settled) {
        w.window.resize(size);
        EXPECT_TRUE(waitUntil([&] { return w.window.size() == size && settled(); }, 10000))
            << size.width() << "x" << size.height();
        QTest::qWait(50);  // what follows the settled layout (elided texts, badges)
    }

    std::unique_ptr<service::Service> service_;
    std::unique_ptr<ShellWindow> controller_;
    std::unique_ptr<ShellWindow> host_;
};

// Where the hint of how to get the keyboard back is: whole in the status line, else in the
// tooltip and the description of the shown "Keyboard"; empty when neither holds it.
std::string hintPlace(QWidget* toolbar) {
    const QString hint = ui::keyboardHint(true);
    auto* line = toolbar->findChild<ui::ElidedLabel*>("keyboard-hint");
    if (line != nullptr && line->isVisible() && line->fullText() == hint && !line->isCut()) {
        return "line";
    }
    auto* keyboard = toolbar->findChild<QAbstractButton*>("toolbar-keyboard");
    if (keyboard != nullptr && keyboard->isVisible() && keyboard->toolTip().contains(hint) &&
        keyboard->accessibleDescription() == hint) {
        return "keyboard";
    }
    return "";
}

// The shown widgets inside `panel` that reach past its right edge.
std::string pastTheRightEdge(QWidget* panel) {
    QStringList found;
    for (QWidget* widget : panel->findChildren<QWidget*>()) {
        if (widget->isVisible() && widget->mapTo(panel, QPoint(widget->width(), 0)).x() > panel->width()) {
            found << widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName();
        }
    }
    return found.join(", ").toStdString();
}

}  // namespace

TEST_F(SessionWindow, TheToolbarAndTheChatPanelFitTheRealWindow) {
    corvane::testing::ScreenPainter painter;
    ASSERT_TRUE(painter.paint(qRgb(40, 150, 90)));
    ASSERT_TRUE(waitUntil([&] { return host_->hub().inputSupported(); }))
        << host_->hub().inputStatus().toStdString();
    startSession();
    if (HasFatalFailure()) {
        return;
    }

    // The person works in the remote view: keys go there, and the toolbar says how to get them back.
    controller_->window.activateWindow();
    auto* surface = controller_->find<QWidget>("remote-surface");
    surface->setFocus(Qt::OtherFocusReason);
    auto* toolbar = controller_->find<QWidget>("session-toolbar");
    ASSERT_TRUE(waitUntil([&] { return toolbar->findChild<QLabel*>("keyboard-hint") != nullptr; }));
    for (const QSize size : {QSize(800, 600), QSize(1100, 720), QSize(1280, 720), QSize(1920, 1080)}) {
        resize(*controller_, size, [&] { return corvane::testing::toolbarRows(toolbar) == 1; });
        EXPECT_EQ(corvane::testing::toolbarRows(toolbar), 1) << size.width();
        EXPECT_NE(hintPlace(toolbar), "") << size.width();
        EXPECT_EQ(pastTheRightEdge(toolbar), "") << size.width();
        // The picture keeps most of the window.
        EXPECT_GE(corvane::testing::remoteShare(controller_->window, surface), 0.6) << size.width();
    }
    // Where the row has room, the hint stands whole in it.
    EXPECT_EQ(hintPlace(toolbar), "line");

    // The quality menu opens inside the window, above its button at the window's bottom.
    auto* quality = controller_->find<QToolButton>("quality-menu");
    ASSERT_TRUE(quality->isVisible());
    const std::optional<QRect> opened = corvane::testing::openedMenuAt(*quality);
    ASSERT_TRUE(opened.has_value());
    const QRect shownAt = *opened;
    const QRect window(controller_->window.mapToGlobal(QPoint(0, 0)), controller_->window.size());
    EXPECT_TRUE(window.contains(shownAt))
        << "menu at " << shownAt.x() << "," << shownAt.y() << " " << shownAt.width() << "x"
        << shownAt.height() << ", window at " << window.x() << "," << window.y() << " " << window.width()
        << "x" << window.height();
    EXPECT_LE(shownAt.bottom(), quality->mapToGlobal(QPoint(0, 0)).y());

    // The host's window tells of saved files as the application's does, into its Downloads.
    MethodChannel attention(QStringLiteral("com.corvane/attention"));
    attention.setRunnerHandler([](const QString& method, const QVariant&) {
        return ChannelReply::success(method == QLatin1String("notify") ? QVariant(true) : QVariant());
    });
    MethodChannel windowChannel(QStringLiteral("com.corvane/window"));
    windowChannel.setRunnerHandler([](const QString&, const QVariant&) { return ChannelReply::success({}); });
    ui::ShellDesktop desktop(host_->state(), &attention, WindowControl(&windowChannel), [] { return true; });
    QTemporaryDir downloads;
    host_->hub().files().downloadsDirectory = [path = downloads.path()] {
        return std::optional<QString>(path);
    };

    // A chat both ways, then a file with a long name: the host's panel opens for it.
    EXPECT_TRUE(controller_->hub().chat("Could you open the quarterly report?"));
    EXPECT_TRUE(host_->hub().chat("Reply from the host: the report is on its way to your Downloads folder."));
    QTemporaryDir sources;
    QFile file(sources.filePath("road-road-200k-quarterly-report-final.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(200 * 1024, 'r'));
    file.close();
    corvane::testing::runTask(controller_->hub().files().sendFiles({file.fileName()}));
    QPushButton* accept = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            accept = host_->find<QPushButton>("file-accept");
            return accept != nullptr && accept->isVisible();
        },
        kMediaPatience));
    QTest::mouseClick(accept, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host_->hub().files().savedCount() == 1; }, kMediaPatience));

    auto* panel = host_->find<QWidget>("chat-panel");
    ASSERT_NE(panel, nullptr);
    // Beside the host's view, and on a narrow window in the sheet.
    for (const QSize size : {QSize(1280, 720), QSize(1100, 720), QSize(1920, 1080), QSize(860, 700)}) {
        resize(*host_, size, [&] {
            if (!panel->isVisible()) {
                host_->state().openChat();
            }
            return panel->isVisible();
        });
        EXPECT_EQ(pastTheRightEdge(panel), "") << size.width();
        EXPECT_EQ(corvane::testing::cutOff(*panel), "") << size.width();
        // The saving is told once: by the file's line with "Open folder".
        auto* log = panel->findChild<QWidget*>("file-log");
        ASSERT_NE(log, nullptr);
        EXPECT_TRUE(log->isVisible());
        auto* status = panel->findChild<QLabel*>("file-status");
        EXPECT_TRUE(status == nullptr || !status->isVisible() || !status->text().startsWith("Saved "))
            << status->text().toStdString();
        auto* snack = host_->find<ui::SnackBar>("snack-bar");
        EXPECT_TRUE(snack == nullptr || !snack->isVisible() || !snack->text().startsWith("Saved "))
            << snack->text().toStdString();
    }
    auto* open = panel->findChild<QPushButton*>("open-folder-road-road-200k-quarterly-report-final.bin");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isVisible());
}
