// The chat panel's rules by table: when the chat counts as seen, what a request to show it does
// at 899 and 900 pixels, the composer's hint, the composer's 16 KiB limit in UTF-8 bytes, and the
// bubbles a new message brings and takes away.
#include "ui/chat/chat_panel_rules.h"

#include <gtest/gtest.h>

#include <vector>

using corvane::ChatEntry;
using namespace corvane::ui;

TEST(ChatPanelRules, TheChatIsSeenOnlyWhereThePanelShowsIt) {
    const ChatVisibilityInput shown{
        .chatOpen = true, .sessionAreaWidth = 900, .liveSession = true, .page = 0};
    struct Case {
        const char* what;
        ChatVisibilityInput in;
        bool visible;
    };
    auto with = [&](auto change) {
        ChatVisibilityInput in = shown;
        change(in);
        return in;
    };
    const Case cases[] = {
        {"side panel on a wide live Home", shown, true},
        {"899 wide", with([](auto& in) { in.sessionAreaWidth = 899; }), false},
        {"not wanted", with([](auto& in) { in.chatOpen = false; }), false},
        {"full screen", with([](auto& in) { in.fullscreen = true; }), false},
        {"no live session", with([](auto& in) { in.liveSession = false; }), false},
        {"Devices page", with([](auto& in) { in.page = 1; }), false},
        {"an open sheet, whatever else",
         ChatVisibilityInput{.sheetOpen = true, .sessionAreaWidth = 400, .page = 2}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chatVisibleRule(c.in), c.visible) << c.what;
    }
}

TEST(ChatPanelRules, ShowingTheChatPicksItsLayoutByWidth) {
    struct Case {
        int width;
        bool toggle, chatOpen, sheetOpen;
        OpenChatStep step;
    };
    const Case cases[] = {
        {900, true, false, false, OpenChatStep::OpenSide},
        {900, true, true, false, OpenChatStep::CloseSide},
        {900, false, true, false, OpenChatStep::OpenSide},  // only the toolbar's button toggles
        {899, true, false, false, OpenChatStep::OpenSheet},
        {899, true, false, true, OpenChatStep::Nothing},  // a second press while the sheet is open
        {899, false, false, true, OpenChatStep::Nothing},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(openChatStep(c.width, c.toggle, c.chatOpen, c.sheetOpen), c.step)
            << c.width << " toggle " << c.toggle << " open " << c.chatOpen << " sheet " << c.sheetOpen;
    }
}

// The sheet stands over the session page, never over the navigation rail beside it or the bars
// above and under it.
TEST(ChatPanelRules, TheSheetSitsAtTheBottomOfThePageBetween160And440High) {
    struct Case {
        QSize window;
        QMargins around;  // rail, top bar, right, bottom bars
        QRect sheet;
    };
    const Case cases[] = {
        {{800, 700}, {0, 100, 0, 0}, QRect(20, 240, 772, 440)},     // 560 of room, kept at 440
        {{800, 500}, {0, 100, 0, 0}, QRect(20, 120, 772, 360)},     // 360 of room
        {{800, 300}, {0, 100, 0, 0}, QRect(20, 120, 772, 160)},     // 160 at least
        {{800, 500}, {0, 100, 0, 100}, QRect(20, 120, 772, 260)},   // the toolbar under it lifts its bottom
        {{600, 150}, {0, 0, 0, 0}, QRect(20, 12, 572, 118)},        // never above 12 from the top
        {{860, 760}, {91, 124, 0, 42}, QRect(111, 258, 741, 440)},  // beside the rail, not over it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chatSheetRect(c.window, c.around), c.sheet)
            << c.window.width() << "x" << c.window.height() << " around " << c.around.left() << ","
            << c.around.top() << "," << c.around.right() << "," << c.around.bottom();
    }
}

TEST(ChatPanelRules, ComposerHintListNameAndLimit) {
    EXPECT_EQ(composerHint(true, true), "Message your partner");
    EXPECT_EQ(composerHint(false, true), "Chat is not allowed in this session");
    EXPECT_EQ(composerHint(false, false), "The session has ended");
    // The message list as a screen reader names it, with how many it holds.
    EXPECT_EQ(chatListName(0), "Chat messages, none yet");
    EXPECT_EQ(chatListName(1), "Chat messages, 1 message");
    EXPECT_EQ(chatListName(3), "Chat messages, 3 messages");

    const QString euro = QString(QChar(0x20AC));  // three bytes in UTF-8
    struct Case {
        QString text;
        ComposerStep step;
    };
    const Case cases[] = {
        {"", ComposerStep::Nothing},
        {" \t\n ", ComposerStep::Nothing},
        {"  hi  ", ComposerStep::Send},
        {QString(16384, 'a'), ComposerStep::Send},
        {QString(16385, 'a'), ComposerStep::TooLong},
        {euro.repeated(5461) + "a", ComposerStep::Send},      // 16384 bytes in 5462 units
        {euro.repeated(5461) + "ab", ComposerStep::TooLong},  // 16385 bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(composerStep(c.text), c.step) << c.text.size() << " units";
    }
}

TEST(ChatPanelRules, ANewMessageChangesOnlyTheBubblesItBringsAndTakesAway) {
    const QDateTime noon(QDate(2026, 12, 18), QTime(12, 0));
    const auto message = [&noon](const QString& text, int minute = 0, bool self = false) {
        return ChatEntry{self ? QStringLiteral("You") : QStringLiteral("Office PC"), text, self,
                         noon.addSecs(60 * minute)};
    };
    const ChatEntry a = message("a");
    const ChatEntry b = message("b");
    const ChatEntry c = message("c");
    const ChatEntry d = message("d");
    struct Case {
        const char* name;
        QList<ChatEntry> shown;
        QList<ChatEntry> chat;
        ChatListChange change;
    };
    const std::vector<Case> cases = {
        {"the first messages", {}, {a, b}, {0, 0}},
        {"nothing new", {a, b}, {a, b}, {0, 2}},
        {"one more", {a, b}, {a, b, c}, {0, 2}},
        {"a full chat drops its oldest", {a, b, c}, {b, c, d}, {1, 2}},
        {"two at once into a full chat", {a, b, c}, {c, d, a}, {2, 1}},
        {"the same words again", {a, a}, {a, a, a}, {0, 2}},
        {"the same words a minute later are another message", {a}, {message("a", 1)}, {1, 0}},
        {"the same words from this side are another message", {a}, {message("a", 0, true)}, {1, 0}},
        {"another session's chat", {a, b}, {c}, {2, 0}},
        {"a chat begun again", {a, b}, {}, {2, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chatListChange(c.shown, c.chat), c.change) << c.name;
    }
}
