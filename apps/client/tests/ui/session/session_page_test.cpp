// The session page and its toolbar over a real desk client without a service (offscreen): the
// view waits for the picture, actual size travels from the toolbar to the view, the keyboard
// hint follows the view's focus, the chord gives the keyboard to the toolbar, the chat side
// panel needs 900 pixels, and when it hides with the focus the focus goes to the toolbar's chat
// button, never on to the next control, and comes back when the panel does.
#include "ui/session/session_page.h"

#include <corvane/testing/qt_application.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <utility>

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

    // The page above its toolbar in a 1200x700 window, connected as the main window connects them.
    std::pair<SessionPage*, SessionToolbar*> pageWithToolbar(DeskClient& client, QWidget& window) {
        window.resize(1200, 700);
        auto* page = new SessionPage(client, run, &window);
        page->setGeometry(0, 0, 1200, 600);
        auto* toolbar = new SessionToolbar(client, run, &window);
        toolbar->setGeometry(0, 600, 1200, 100);
        connectSessionViews(*page, *toolbar);
        return {page, toolbar};
    }

    // What has the focus, for a failure message.
    static std::string focusedName() {
        const QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr) {
            return "nothing has the focus";
        }
        const auto* button = qobject_cast<const QPushButton*>(focused);
        return "the focus is on " +
               (button != nullptr ? button->text() : focused->objectName()).toStdString();
    }
};

}  // namespace

TEST_F(SessionPageTest, PageAndToolbarWorkTogether) {
    auto client = desk();
    QWidget window;
    auto [page, toolbar] = pageWithToolbar(*client, window);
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

// The side panel hides as the area narrows below 900: with its window's focus in it, the focus
// goes to the toolbar's "Chat & files" (which brings the chat back), or to the remote view where
// that button is not shown, never on to whatever follows the panel in Tab order (on the host,
// "Stop session"), also when the window is not active meanwhile and takes the focus back later.
// Widened again, the panel comes back and the focus with it, unless it moved on meanwhile; a panel
// the person closed does not take it back when it opens. Elsewhere the focus stays where it is.
TEST_F(SessionPageTest, ThePanelHidingWithTheFocusHandsItToTheChatButtonAndTakesItBack) {
    auto client = desk();
    QWidget window;
    auto [page, toolbar] = pageWithToolbar(*client, window);
    auto* composer = new QLineEdit;
    composer->setAccessibleName(QStringLiteral("Message"));
    page->setChatPanel(composer);
    // What follows the panel in Tab order.
    auto* stop = new QPushButton(QStringLiteral("Stop session"), &window);
    stop->setGeometry(0, 650, 100, 40);
    page->setChatOpen(true);
    // The window the person works in meanwhile.
    QWidget other;
    other.setGeometry(0, 0, 200, 100);
    other.show();
    const auto activate = [](QWidget& w) {
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    };
    window.show();
    ASSERT_TRUE(activate(window));
    auto* side = page->findChild<QFrame*>("chat-side-panel");
    QWidget* chatButton = toolbar->chatButton();
    // A control outside the panel the person may turn to.
    auto* elsewhere = new QPushButton(QStringLiteral("Quality"), &window);
    elsewhere->setGeometry(100, 650, 100, 40);
    elsewhere->show();

    enum class Away { None, WindowInactive, FocusMoved, ChatClosed };
    struct Case {
        const char* name;
        QWidget* focused;
        bool chatButtonShown;
        Away away;
        QWidget* whileNarrow;  // where the focus is while the panel is hidden
        QWidget* whenWide;     // and once it shows again
    };
    const Case cases[] = {
        {"in the panel", composer, true, Away::None, chatButton, composer},
        {"in the panel, the chat button hidden", composer, false, Away::None, page->surface(), composer},
        {"in the panel, the window not active", composer, true, Away::WindowInactive, chatButton, composer},
        {"in the panel, then moved on", composer, true, Away::FocusMoved, chatButton, elsewhere},
        {"in the panel, the chat closed", composer, true, Away::ChatClosed, chatButton, chatButton},
        {"outside the panel", elsewhere, true, Away::None, elsewhere, elsewhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toolbar->chatButton()->setVisible(c.chatButtonShown);
        page->resize(1200, 600);
        ASSERT_TRUE(side->isVisible());
        c.focused->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.focused) << focusedName();
        const bool inactive = c.away == Away::WindowInactive;
        if (inactive) {
            ASSERT_TRUE(activate(other));
        }
        if (c.away == Away::ChatClosed) {
            page->setChatOpen(false);
        } else {
            page->resize(800, 600);
        }
        EXPECT_FALSE(side->isVisible());
        if (inactive) {
            ASSERT_TRUE(activate(window));
        }
        EXPECT_EQ(QApplication::focusWidget(), c.whileNarrow) << focusedName();
        if (c.away == Away::FocusMoved) {
            elsewhere->setFocus();
        }
        if (inactive) {
            ASSERT_TRUE(activate(other));
        }
        if (c.away == Away::ChatClosed) {
            page->setChatOpen(true);
        } else {
            page->resize(1200, 600);
        }
        EXPECT_TRUE(side->isVisible());
        if (inactive) {
            ASSERT_TRUE(activate(window));
        }
        EXPECT_EQ(QApplication::focusWidget(), c.whenWide) << focusedName();
    }
}

// As a screen reader finds the session page with its toolbar: every shown control has a name a
// person understands and takes focus.
TEST_F(SessionPageTest, AScreenReaderHearsANameForEveryControl) {
    auto client = desk();
    QWidget window;
    pageWithToolbar(*client, window);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(corvane::testing::accessibilityFaults(&window), "");
}
