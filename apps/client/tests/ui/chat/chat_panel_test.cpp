// The chat panel and its place in the window (offscreen, a desk without a service): the panel of a
// desk without a session says so and offers nothing; an over-long text stays with its error until
// typing clears it; the toolbar's "Chat & files" opens and closes the side panel on a wide page and
// does nothing on a narrow one, and the panel's close button closes it. Its messages use the row's
// room: a wide sheet's bubbles wrap late and are as high as their texts, the list no higher than
// its messages, and at the panel's narrowest nothing in it is wider than the panel. Every stop of
// Tab in it says what it is, the message list too.
#include "ui/chat/chat_panel.h"

#include <gtest/gtest.h>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "tests/ui/elements/accessible_tree.h"
#include "tests/ui/elements/cut_off.h"
#include "tests/ui/shell/shell_fixture.h"
#include "ui/chat/chat_screens.h"
#include "ui/elements/chat_bubble.h"
#include "ui/session/session_page.h"
#include "ui/session/session_toolbar.h"

using namespace corvane;
using namespace corvane::ui;
using corvane::testing::ShellWindow;

namespace {

// A chat of both sides, more than a sheet holds: the same twelve words, and a long web address.
const QString kTwelveWords = "Could you open the quarterly report and send me the figures today?";
const QString kAddress = "https://files.example.org/reports/2026/quarterly-report-final-with-figures.pdf";

// Puts the chat's bubbles into the panel's message list, as a session's messages would be shown.
void addChat(ChatPanel& panel) {
    QWidget* list = panel.findChild<QScrollArea*>("chat-messages")->widget();
    auto* bubbles = qobject_cast<QVBoxLayout*>(list->layout()->itemAt(0)->layout());
    ASSERT_NE(bubbles, nullptr);
    for (int i = 0; i < 6; ++i) {
        bubbles->addWidget(
            new ChatBubble(kTwelveWords, i % 2 ? "You" : "Office PC", i % 2 == 1, std::nullopt, list));
    }
    bubbles->addWidget(new ChatBubble(kAddress, "Office PC", false, std::nullopt, list));
    bubbles->addWidget(new ChatBubble(kTwelveWords, "You", true, std::nullopt, list));
}

// Lets the panel lay out at its new size.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The panel's widgets reaching past its right edge.
QString pastTheRightEdge(QWidget& panel) {
    QStringList found;
    for (QWidget* widget : panel.findChildren<QWidget*>()) {
        if (widget->isVisible() && widget->mapTo(&panel, QPoint(widget->width(), 0)).x() > panel.width()) {
            found << widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName();
        }
    }
    return found.join(", ");
}

}  // namespace

TEST(ChatPanel, EveryTabStopHasAName) {
    ShellWindow window;
    ChatPanel panel(window.hub(), window.state().runAction());
    panel.resize(360, 440);
    panel.show();
    settle();
    EXPECT_EQ(corvane::testing::unnamedTabStops(&panel), "");
    EXPECT_EQ(panel.findChild<QScrollArea*>("chat-messages")->accessibleName(), "Chat messages, none yet");
}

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

TEST(ChatPanel, BubblesUseTheRowsRoomAndTheListIsAsHighAsItsMessages) {
    ShellWindow window;
    ChatPanel panel(window.hub(), window.state().runAction());
    ChatPanel empty(window.hub(), window.state().runAction());
    const int narrowest = empty.minimumSizeHint().width();
    panel.resize(360, 440);
    panel.show();
    settle();
    // The messages arrive while the panel is shown; then the panel moves between the side (360)
    // and a wide window's sheet (800), and down to its narrowest.
    addChat(panel);
    auto* scroll = panel.findChild<QScrollArea*>("chat-messages");
    QWidget* list = scroll->widget();
    for (const int width : {360, 800, narrowest, 360, 800}) {
        panel.resize(width, 440);
        settle();
        if (width == narrowest) {
            // The panel is no wider for the bubbles, and nothing in it is wider than it.
            EXPECT_LE(panel.minimumSizeHint().width(), narrowest);
            EXPECT_EQ(pastTheRightEdge(panel), "") << narrowest;
            EXPECT_EQ(corvane::testing::cutOff(panel), "") << narrowest;
            continue;
        }
        const QList<ChatBubble*> bubbles = list->findChildren<ChatBubble*>();
        ASSERT_EQ(bubbles.size(), 8);
        for (ChatBubble* bubble : bubbles) {
            auto* text = bubble->findChild<QLabel*>("chat-text");
            auto* caption = bubble->findChild<QLabel*>("chat-caption");
            const std::string key = std::to_string(width) + " " + text->text().toStdString();
            const int line = text->fontMetrics().lineSpacing();
            // A bubble up to four fifths of the row; in the sheet twelve words or the address take
            // at most two lines.
            EXPECT_LE(bubble->findChild<QFrame*>("chat-bubble")->width(), bubble->width() * 4 / 5) << key;
            if (width == 800) {
                EXPECT_LT(text->height(), 3 * line) << key;
            }
            // The bubble is as high as its text and caption at their width, with its padding.
            EXPECT_EQ(text->height(), text->heightForWidth(text->width())) << key;
            EXPECT_EQ(caption->height(), caption->heightForWidth(caption->width())) << key;
            EXPECT_LE(bubble->height(), text->height() + caption->height() + 2 * line) << key;
        }
        // The list holds more than the panel shows, rests at its newest message, and has no band
        // under it beyond the file lines.
        ASSERT_GT(list->height(), scroll->viewport()->height()) << width;
        auto* log = list->findChild<QWidget*>("file-log");
        const int logHeight = log != nullptr && log->isVisible() ? log->height() : 0;
        const int spacing = list->layout()->spacing();
        EXPECT_LE(list->height() - bubbles.last()->geometry().bottom() - 1, logHeight + 2 * spacing) << width;
        EXPECT_EQ(list->mapTo(scroll->viewport(), QPoint(0, list->height())).y(),
                  scroll->viewport()->height())
            << width;
    }
}
