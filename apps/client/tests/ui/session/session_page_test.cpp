// The session page and its toolbar over a real desk client without a service (offscreen): the
// view waits for the picture, actual size travels from the toolbar to the view, the keyboard
// hint follows the view's focus, the chord gives the keyboard to the toolbar, and the chat side
// panel needs 900 pixels.
#include "ui/session/session_page.h"

#include <corvane/testing/qt_application.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "desk/desk_client.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "tests/ui/elements/accessible_tree.h"
#include "ui/session/remote_surface.h"
#include "ui/session/session_toolbar.h"

using namespace corvane;
using namespace corvane::ui;

namespace {

class SessionPageTest : public ::testing::Test {
protected:
    std::unique_ptr<DeskClient> desk() {
        DeskClientSetup setup;
        setup.servicesEnabled = false;
        setup.preferences = &preferences;
        setup.secrets = &secrets;
        return std::make_unique<DeskClient>(setup);
    }

    QApplication& application = corvane::testing::offscreenApplication<QApplication>("session_page_test");
    platform::MemoryPreferences preferences;
    platform::MemorySecureStore secrets;
    RunAction run = [](std::function<QCoro::Task<void>()>) {};
};

}  // namespace

TEST_F(SessionPageTest, PageAndToolbarWorkTogether) {
    auto client = desk();
    QWidget window;
    window.resize(1200, 700);
    auto* page = new SessionPage(*client, run, &window);
    page->setGeometry(0, 0, 1200, 600);
    auto* toolbar = new SessionToolbar(*client, run, &window);
    toolbar->setGeometry(0, 600, 1200, 100);
    connectSessionViews(*page, *toolbar);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    EXPECT_TRUE(page->findChild<QLabel*>("remote-waiting")->isVisible());
    // Without a session the button is disabled; its signal is what the page follows.
    EXPECT_FALSE(toolbar->findChild<QPushButton*>("actual-size")->isEnabled());
    emit toolbar->actualSizeToggled(true);
    EXPECT_TRUE(page->surface()->actualSize());

    page->surface()->setFocus();
    EXPECT_TRUE(page->surface()->hasKeyboard());
    auto shift =
        std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::AltModifier);
    QSignalSpy back(page, &SessionPage::keyboardBack);
    QApplication::sendEvent(page->surface(), shift.get());
    EXPECT_EQ(back.size(), 1);

    // Another tab: a new view for that client, with the same actual-size choice.
    auto other = desk();
    RemoteSurface* before = page->surface();
    page->setClient(*other);
    EXPECT_NE(page->surface(), before);
    EXPECT_TRUE(page->surface()->actualSize());
}

TEST_F(SessionPageTest, ChatSidePanelNeeds900) {
    auto client = desk();
    SessionPage page(*client, run);
    page.setChatPanel(new QLabel("chat"));
    page.setChatOpen(true);
    page.resize(899, 500);
    page.show();
    auto* side = page.findChild<QFrame*>("chat-side-panel");
    EXPECT_FALSE(side->isVisible());
    page.resize(900, 500);
    EXPECT_TRUE(side->isVisible());
    EXPECT_EQ(side->width(), 360);
}

// As a screen reader finds the session page with its toolbar: every shown control has a name a
// person understands and takes focus.
TEST_F(SessionPageTest, AScreenReaderHearsANameForEveryControl) {
    auto client = desk();
    QWidget window;
    window.resize(1200, 700);
    auto* page = new SessionPage(*client, run, &window);
    page->setGeometry(0, 0, 1200, 600);
    auto* toolbar = new SessionToolbar(*client, run, &window);
    toolbar->setGeometry(0, 600, 1200, 100);
    connectSessionViews(*page, *toolbar);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(corvane::testing::accessibilityFaults(&window), "");
}
