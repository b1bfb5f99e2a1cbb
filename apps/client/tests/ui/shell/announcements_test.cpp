// The snacks about the chat and files of the session on screen: a message is told once per rise of
// the unread count, an offer once per transfer, and an offer opens the panel only outside full
// screen and only when the panel is not already showing the chat.
#include "ui/shell/announcements.h"

#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"

using namespace corvane;
using namespace corvane::ui;

namespace {

AnnounceFacts chatting(int unread, std::optional<QString> last = QStringLiteral("Hello")) {
    AnnounceFacts facts;
    facts.peer = QStringLiteral("Ana");
    facts.sessionId = QStringLiteral("s1");
    facts.chatUnread = unread;
    facts.lastMessage = std::move(last);
    return facts;
}

AnnounceFacts offering(const QString& transferId, bool chatVisible = false) {
    AnnounceFacts facts = chatting(0, std::nullopt);
    facts.offer = NoteOffer{transferId, QStringLiteral("plan.pdf"), 2048};
    facts.chatVisible = chatVisible;
    return facts;
}

const AnnouncedSnack kHello{"New message from Ana: Hello", "Open", QStringLiteral("s1"), std::nullopt, true};

AnnouncedSnack review(const QString& transferId, bool opensPanel) {
    return {"Ana wants to send you plan.pdf (2.0 KiB)", "Review", QStringLiteral("s1"),
            opensPanel ? std::optional(transferId) : std::nullopt};
}

struct Step {
    const char* what;
    AnnounceFacts facts;
    bool fullscreen;
    QList<AnnouncedSnack> shown;
};

void play(const std::vector<Step>& steps) {
    Announcer announcer;
    for (const Step& step : steps) {
        EXPECT_EQ(announcer.announce(step.facts, step.fullscreen), step.shown) << step.what;
    }
}

}  // namespace

TEST(Announcer, AMessageIsToldOncePerRiseOfTheUnreadCount) {
    play({
        {"no message", chatting(0, std::nullopt), false, {}},
        {"unread without a message yet", chatting(1, std::nullopt), false, {}},
        {"the message is there", chatting(1), false, {kHello}},
        {"the same count again", chatting(1), false, {}},
        {"a second message", chatting(2), false, {kHello}},
        {"read", chatting(0), false, {}},
        {"a new message after reading", chatting(1), true, {kHello}},
    });
}

TEST(Announcer, AnOfferIsToldOncePerTransferAndOpensThePanelOutsideFullScreen) {
    play({
        {"an offer", offering("t1"), false, {review("t1", true)}},
        {"the same offer again", offering("t1"), false, {}},
        {"the offer was answered", chatting(0, std::nullopt), false, {}},
        {"another offer in full screen", offering("t2"), true, {review("t2", false)}},
    });
    play({
        {"an offer while the chat shows", offering("t1", true), false, {}},
        {"the panel closes: the offer was already looked at", offering("t1"), false, {}},
        {"the next offer", offering("t2"), false, {review("t2", true)}},
    });
}

TEST(Announcer, AMessageAndAnOfferTogetherAreToldInThatOrder) {
    AnnounceFacts both = offering("t1");
    both.chatUnread = 1;
    both.lastMessage = QStringLiteral("Hello");
    play({{"both", both, false, {kHello, review("t1", true)}}});
}

TEST(Announcer, SnackTexts) {
    const QString seventyNine(79, QLatin1Char('m'));
    const struct {
        QString message;
        QString shown;
    } cases[] = {
        {"", "New message from Ana: "},
        {QString(80, QLatin1Char('m')), "New message from Ana: " + QString(80, QLatin1Char('m'))},
        {QString(81, QLatin1Char('m')), "New message from Ana: " + seventyNine + "…"},
        {QString(100, QLatin1Char('m')), "New message from Ana: " + seventyNine + "…"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chatSnackText("Ana", c.message), c.shown) << c.message.size();
    }
    EXPECT_EQ(offerSnackText("Ana", NoteOffer{"t1", "notes.txt", 1}),
              "Ana wants to send you notes.txt (1 B)");
}

// A notice of a new message goes once the chat panel shows that session's chat; not before, and
// not for another session's.
TEST(Announcer, AMessageNoticeIsReadOnceTheChatShowsIt) {
    const struct {
        const char* what;
        std::optional<QString> toldFor;
        bool chatVisible;
        std::optional<QString> session;
        bool read;
    } cases[] = {
        {"told, the chat closed", QStringLiteral("s1"), false, QStringLiteral("s1"), false},
        {"told, the chat shows it", QStringLiteral("s1"), true, QStringLiteral("s1"), true},
        {"told for another session", QStringLiteral("s0"), true, QStringLiteral("s1"), false},
        {"nothing told", std::nullopt, true, QStringLiteral("s1"), false},
    };
    for (const auto& c : cases) {
        AnnounceFacts facts = chatting(0);
        facts.chatVisible = c.chatVisible;
        facts.sessionId = c.session;
        EXPECT_EQ(messageNoticeRead(c.toldFor, facts), c.read) << c.what;
    }
}
