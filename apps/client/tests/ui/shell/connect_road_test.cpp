// Two main windows against a local service on loopback: asking for a session from Home, what
// both Homes show while the request waits, the host's window coming to Home, and cancelling; during
// a session (without media) the bar back to it on the other pages, the chat sheet that another page
// closes, a chat message that cannot be sent staying in the composer, and the session's layout in
// real windows on the harness's X server.
#include <corvane/testing/patience.h>
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "service.h"
#include "session/capabilities.h"
#include "tests/ui/elements/cut_off.h"
#include "tests/ui/shell/session_layout_checks.h"
#include "tests/ui/shell/shell_fixture.h"

using namespace corvane;
using corvane::testing::ShellWindow;

namespace {

class ConnectRoad : public ::testing::Test {
protected:
    void SetUp() override {
        // Real windows on the harness's X server: the session's layout is checked as it is shown.
        corvane::testing::windowApp();
        service::ServiceConfig config;
        config.port = 0;
        service_ = std::make_unique<service::Service>(config);
        QString problem;
        ASSERT_TRUE(service_->start(&problem)) << problem.toStdString();
        endpoint_ = QStringLiteral("http://127.0.0.1:%1").arg(service_->port());
    }

    std::unique_ptr<ShellWindow> online(const QString& name = {}) {
        auto w = std::make_unique<ShellWindow>("dark", "en", QSize(1000, 760), endpoint_, name);
        corvane::testing::runTask(w->hub().initialize());
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return w->hub().online() && !w->hub().publicId().isEmpty(); }, 20000));
        w->continueWithoutAccount();
        return w;
    }

    // Sessions of this window run without media: no peer connection, so no control channel.
    static void withoutMedia(ShellWindow& w) {
        w.hub().startPeer = [](DeskClient&) -> QCoro::Task<> { co_return; };
        w.hub().captureScreen = [](DeskClient&, std::optional<QString>, bool) -> QCoro::Task<bool> {
            co_return false;
        };
    }

    // A live session from controller to host; the host grants chat.
    static void liveSession(ShellWindow& controller, ShellWindow& host, bool control = false) {
        corvane::testing::runTask(controller.hub().request(host.hub().publicId()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.hub().pending(); }, 10000));
        ConsentChoice choice;
        choice.chat = true;
        choice.control = control;
        corvane::testing::runTask(host.hub().consent(true, std::nullopt, choice));
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.hub().active() && controller.hub().active(); }, 10000));
    }

    static QString text(ShellWindow& w, const char* key) {
        auto* label = w.find<QLabel>(QString::fromLatin1(key));
        return label != nullptr && label->isVisible() ? label->text() : QStringLiteral("(hidden)");
    }

    std::unique_ptr<service::Service> service_;
    QString endpoint_;
};

}  // namespace

TEST_F(ConnectRoad, RequestFromHomeWaitsOnBothHomesAndCancels) {
    auto controller = online();
    auto host = online();
    host->state().selectPage(3);
    ASSERT_TRUE(controller->find<QPushButton>("connect-button")->isEnabled());

    auto* field = controller->find<QLineEdit>("connect-target");
    QTest::keyClicks(field, host->hub().publicId());
    controller->find<QPushButton>("connect-button")->click();

    // The host's window comes to Home, which says who is asking.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->hub().pending(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->state().page() == 0; }, 10000));
    EXPECT_TRUE(text(*host, "host-status").startsWith("Request from "))
        << text(*host, "host-status").toStdString();
    EXPECT_TRUE(text(*host, "host-status").endsWith(" is waiting for your answer"));
    EXPECT_EQ(text(*host, "connect-status"), "");
    EXPECT_FALSE(host->find<QPushButton>("connect-button")->isEnabled());
    EXPECT_FALSE(host->find<QPushButton>("mode-unattended")->isEnabled());

    // The controller's Home counts the answer time down and offers to cancel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->hub().pending(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return text(*controller, "request-countdown") != "(hidden)"; }, 10000));
    EXPECT_TRUE(text(*controller, "request-countdown").startsWith("The person at that desk has "));
    EXPECT_FALSE(controller->find<QPushButton>("connect-button")->isEnabled());
    auto* cancel = controller->find<QPushButton>("cancel-request");
    ASSERT_TRUE(cancel->isVisible());
    cancel->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !controller->hub().session() && !host->hub().session(); }, 10000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return controller->find<QPushButton>("connect-button")->isEnabled(); }, 10000));
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_NE(text(*host, "host-status"),
              "Request from " + controller->hub().deviceName() + " is waiting for your answer");
}

TEST_F(ConnectRoad, TheOtherPagesLeadBackToTheLiveSession) {
    auto controller = online("Laptop");
    auto host = online("Office PC");
    withoutMedia(*controller);
    withoutMedia(*host);
    liveSession(*controller, *host);
    ASSERT_FALSE(HasFatalFailure());

    for (ShellWindow* w : {controller.get(), host.get()}) {
        auto* bar = w->find<QWidget>("return-to-session-bar");
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->find<QWidget>("session-page")->isVisible(); }, 10000));
        EXPECT_FALSE(bar->isVisible());
        QTest::mouseClick(w->find<QAbstractButton>("nav-history"), Qt::LeftButton);
        ASSERT_TRUE(bar->isVisible());
        EXPECT_FALSE(w->find<QWidget>("session-page")->isVisible());
        const QString peer = w == controller.get() ? "Office PC" : "Laptop";
        EXPECT_EQ(bar->findChild<QLabel*>()->text(),
                  "Your session with " + peer + " goes on. " +
                      (w == host.get() ? "Its screen preview and chat are on Home."
                                       : "The remote screen is on Home."));
        auto* back = w->find<QPushButton>("return-to-session");
        EXPECT_EQ(back->text(), "Return to session");
        back->click();
        EXPECT_EQ(w->state().page(), 0);
        EXPECT_TRUE(w->find<QWidget>("session-page")->isVisible());
        EXPECT_FALSE(bar->isVisible());
    }
}

// The session's layout in the window's first size, 1280×720: header, tab strip, banner and a
// one-row toolbar leave the remote screen at least three quarters of the height; from 1100 wide
// up the toolbar stays one row.
TEST_F(ConnectRoad, TheRemoteScreenTakesThreeQuartersOfTheWindowAt1280x720) {
    auto controller = online("Laptop");
    auto host = online("Office PC");
    withoutMedia(*controller);
    withoutMedia(*host);
    liveSession(*controller, *host, /*control=*/true);
    ASSERT_FALSE(HasFatalFailure());
    auto* surface = controller->find<QWidget>("remote-surface");
    auto* toolbar = controller->find<QWidget>("session-toolbar");
    auto* tabs = controller->find<QWidget>("session-tabs");
    ASSERT_TRUE(QTest::qWaitFor([&] { return surface->isVisible() && toolbar->isVisible(); }, 10000));
    for (const QSize size : {QSize(1280, 720), QSize(1100, 720), QSize(1920, 1080)}) {
        controller->window.resize(size);
        // The server settles the window's size, then the layout settles over a few passes; what it
        // settles on is what is checked.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                return controller->window.size() == size && corvane::testing::toolbarRows(toolbar) == 1 &&
                       corvane::testing::remoteShare(controller->window, surface) >= 0.75;
            },
            corvane::testing::patientMs(10000)));
        EXPECT_EQ(controller->window.size(), size);
        EXPECT_EQ(corvane::testing::toolbarRows(toolbar), 1) << size.width();
        EXPECT_GE(corvane::testing::remoteShare(controller->window, surface), 0.75)
            << size.width() << ": the remote screen is " << surface->height() << " of " << size.height()
            << ", the tab strip " << tabs->height() << ", the toolbar " << toolbar->height();
        // One row of chips: the strip is no taller than a chip and its margins.
        EXPECT_LE(tabs->height(), 48) << size.width();
    }
}

// An extra tab that asked for a desk the service does not know: its page shows the whole reason
// and whole buttons, at the window's first size and on a small window.
TEST_F(ConnectRoad, AnExtraTabsPageShowsItsTextsWhole) {
    auto w = online("Laptop");
    DeskClient* tab = w->hub().openSession();
    corvane::testing::runTask(w->state().requestInTab(tab, QStringLiteral("987654321"), false));
    w->state().showTab(tab);
    auto* card = w->find<QWidget>("tab-status-card");
    auto* again = w->find<QPushButton>("tab-again");
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->isVisible() && again->isVisible(); }, 10000));
    for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
        w->window.resize(size);
        static_cast<void>(QTest::qWaitFor(
            [&] { return w->window.size() == size && corvane::testing::cutOff(*card).empty(); },
            corvane::testing::patientMs(5000)));
        EXPECT_EQ(corvane::testing::cutOff(*card), "") << size.width();
    }
}

TEST_F(ConnectRoad, AChatMessageTheSessionCannotCarryStaysInTheComposer) {
    auto controller = online("Laptop");
    auto host = online("Office PC");
    withoutMedia(*controller);
    withoutMedia(*host);
    liveSession(*controller, *host);
    ASSERT_FALSE(HasFatalFailure());

    // Without a peer connection the control channel never opens.
    controller->state().openChat();
    auto* composer = controller->find<QLineEdit>("chat-composer");
    ASSERT_NE(composer, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return composer->isVisible() && composer->isEnabled(); }, 10000));
    QTest::keyClicks(composer, "Are you there?");
    QTest::keyClick(composer, Qt::Key_Return);
    EXPECT_EQ(composer->text(), "Are you there?");
    auto* error = controller->find<QLabel>("chat-composer-error");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(),
              "Not sent: the connection to your partner is down. Your message stays here to send again.");
    EXPECT_TRUE(controller->hub().chatMessages().isEmpty());
    // Typing on clears the line; the text is the person's to send again.
    QTest::keyClicks(composer, "?");
    EXPECT_FALSE(error->isVisible());
    EXPECT_EQ(composer->text(), "Are you there??");
}

TEST_F(ConnectRoad, ChoosingAnotherPageClosesTheChatSheet) {
    auto controller = online("Laptop");
    auto host = online("Office PC");
    withoutMedia(*controller);
    withoutMedia(*host);
    liveSession(*controller, *host);
    ASSERT_FALSE(HasFatalFailure());
    // Narrow: the chat opens as a sheet over the window.
    controller->window.resize(700, 760);
    controller->state().openChat();
    auto* sheet = controller->find<QWidget>("chat-sheet");
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    QTest::mouseClick(controller->find<QAbstractButton>("nav-devices"), Qt::LeftButton);
    EXPECT_EQ(controller->state().page(), 1);
    EXPECT_FALSE(sheet->isVisible());
    // Back on Home the sheet stays closed until it is asked for.
    QTest::mouseClick(controller->find<QAbstractButton>("nav-home"), Qt::LeftButton);
    EXPECT_EQ(controller->state().page(), 0);
    EXPECT_FALSE(sheet->isVisible());
}
