// The chat panel and its place in the window (offscreen, a desk without a service): the panel of a
// desk without a session says so and offers nothing; an over-long text stays with its error until
// typing clears it; the toolbar's "Chat & files" opens and closes the side panel on a wide page and
// does nothing on a narrow one, and the panel's close button closes it.
#include "ui/chat/chat_panel.h"

#include <gtest/gtest.h>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "tests/ui/shell/shell_fixture.h"
#include "ui/chat/chat_screens.h"
#include "ui/session/session_page.h"
#include "ui/session/session_toolbar.h"

using namespace corvane;
using namespace corvane::ui;
using corvane::testing::ShellWindow;

TEST(ChatPanel, WithoutASessionNothingCanBeSent) {
    ShellWindow window;
    ChatPanel panel(window.hub(), window.state().runAction());
    panel.show();
    EXPECT_EQ(panel.findChild<QLabel*>("chat-title")->text(), "Chat & files");
    QLineEdit& composer = panel.composer();
    EXPECT_EQ(composer.placeholderText(), "The session has ended");
    EXPECT_FALSE(composer.isEnabled());
    EXPECT_FALSE(panel.findChild<QToolButton*>("chat-send")->isEnabled());
    auto* sendFile = panel.findChild<QPushButton*>("send-file");
    ASSERT_NE(sendFile, nullptr);
    EXPECT_FALSE(sendFile->isEnabled());
    EXPECT_NE(panel.findChild<QWidget*>("file-transfer"), nullptr);

    int closes = 0;
    QObject::connect(&panel, &ChatPanel::closeRequested, [&] { ++closes; });
    QTest::mouseClick(panel.findChild<QToolButton*>("chat-close"), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
}

TEST(ChatPanel, AnOverLongMessageStaysWithItsErrorUntilTyping) {
    ShellWindow window;
    ChatPanel panel(window.hub(), window.state().runAction());
    QLineEdit& composer = panel.composer();
    composer.setMaxLength(32768);
    const QString tooLong(16385, 'a');
    composer.setText(tooLong);
    emit composer.returnPressed();
    auto* error = panel.findChild<QLabel*>("chat-composer-error");
    EXPECT_EQ(error->text(), "Message exceeds 16 KiB.");
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(composer.text(), tooLong);
    EXPECT_TRUE(window.hub().chatMessages().isEmpty());
    composer.setText(tooLong.left(100));
    EXPECT_TRUE(error->isHidden());
}

TEST(ChatPanel, TheToolbarButtonTogglesTheSidePanelOnlyWhenWide) {
    ShellWindow window;
    QWidget frame;
    auto* page = new SessionPage(window.hub(), window.state().runAction(), &frame);
    auto* toolbar = new SessionToolbar(window.hub(), window.state().runAction(), &frame);
    auto* screens = new ChatScreens(window.state(), *page, *toolbar, &frame);
    frame.show();
    auto* side = page->findChild<QFrame*>("chat-side-panel");
    ASSERT_EQ(side->findChild<ChatPanel*>(), screens->panel());

    page->resize(900, 500);
    emit toolbar->chatRequested();
    EXPECT_TRUE(screens->chatOpen());
    EXPECT_TRUE(side->isVisible());
    EXPECT_EQ(side->width(), 360);
    // Without a live session the chat is not counted as seen.
    EXPECT_FALSE(window.hub().chatVisible());
    emit toolbar->chatRequested();
    EXPECT_FALSE(screens->chatOpen());
    EXPECT_FALSE(side->isVisible());

    emit toolbar->chatRequested();
    QTest::mouseClick(screens->panel()->findChild<QToolButton*>("chat-close"), Qt::LeftButton);
    EXPECT_FALSE(screens->chatOpen());

    page->resize(899, 500);
    emit toolbar->chatRequested();
    EXPECT_FALSE(screens->chatOpen());
    EXPECT_FALSE(side->isVisible());
}
