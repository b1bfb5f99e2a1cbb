// Chat: what may be sent, how received messages are listed (their sender, repeats, the unread
// count) and the limits of the list.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "chat/chat.h"
#include "chat/chat_rules.h"
#include "core/errors.h"
#include "corvane/testing/print_qstring.h"

using namespace corvane;
using J = nlohmann::ordered_json;

TEST(ChatRules, ATextIsSentWhenNotBlankAndWithin16KiB) {
    struct Case {
        QString text;
        bool sendable;
    };
    const QString euro = QString::fromUtf8("€");  // three bytes in UTF-8
    const Case cases[] = {
        {"hello", true},
        {"  spaced  ", true},
        {"", false},
        {" \t\n ", false},
        {QString(16384, 'a'), true},
        {QString(16385, 'a'), false},
        {euro.repeated(5461) + "a", true},    // 16384 bytes
        {euro.repeated(5461) + "ab", false},  // 16385 bytes, fewer characters than the limit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chatSendable(c.text), c.sendable) << c.text.left(20).toStdString();
    }
}

TEST(ChatRules, APartnerWithoutAUsableNameIsShownAsPartner) {
    EXPECT_EQ(chatSenderName(QStringLiteral("Office PC")), "Office PC");
    EXPECT_EQ(chatSenderName(QStringLiteral(" Office PC ")), " Office PC ");
    EXPECT_EQ(chatSenderName(QStringLiteral("  ")), "Partner");
    EXPECT_EQ(chatSenderName(QString()), "Partner");
    EXPECT_EQ(chatSenderName(std::nullopt), "Partner");
}

TEST(ChatRules, TheMessageCarriesItsIdTextAndUtcSendTime) {
    const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7, 89), QTimeZone::utc());
    EXPECT_EQ(
        chatMessage("id-1", " hi ", at),
        J::parse(R"({"v":1,"type":"chat","id":"id-1","text":" hi ","sentAt":"2026-03-04T05:06:07.089Z"})"));
}

namespace {

struct ChatBench {
    bool allowed = true;
    bool channelOpen = true;
    std::optional<QString> partner = QStringLiteral("Office PC");
    std::vector<J> sent;
    int activity = 0;
    int changes = 0;
    Chat chat{ChatPort{
        .allowed = [this] { return allowed; },
        .send =
            [this](const J& message) {
                if (channelOpen) {
                    sent.push_back(message);
                }
                return channelOpen;
            },
        .partnerName = [this] { return partner; },
        .partnerActivity = [this] { ++activity; },
        .changed = [this] { ++changes; },
    }};

    void receive(const QString& id, const QString& text) {
        chat.receive({{"v", 1}, {"type", "chat"}, {"id", id.toStdString()}, {"text", text.toStdString()}});
    }
};

}  // namespace

TEST(Chat, ASentMessageIsListedAsTypedAndOnlyWhenItLeft) {
    ChatBench bench;
    EXPECT_TRUE(bench.chat.send("  hello  "));
    ASSERT_EQ(bench.sent.size(), 1u);
    EXPECT_EQ(bench.sent[0]["text"], "  hello  ");
    EXPECT_EQ(bench.sent[0]["id"].get<std::string>().size(), 36u);
    ASSERT_EQ(bench.chat.messages().size(), 1);
    EXPECT_EQ(bench.chat.messages()[0].sender, "You");
    EXPECT_EQ(bench.chat.messages()[0].text, "  hello  ");
    EXPECT_TRUE(bench.chat.messages()[0].self);
    EXPECT_TRUE(bench.chat.messages()[0].at.isValid());

    // Refusals send nothing and list nothing.
    EXPECT_FALSE(bench.chat.send("   "));
    EXPECT_FALSE(bench.chat.send(QString(16385, 'a')));
    bench.allowed = false;
    EXPECT_FALSE(bench.chat.send("not allowed"));
    bench.allowed = true;
    // A closed channel is a failure the caller hears of, not a message shown as sent.
    bench.channelOpen = false;
    EXPECT_FALSE(bench.chat.send("lost"));
    EXPECT_EQ(bench.sent.size(), 1u);
    EXPECT_EQ(bench.chat.messages().size(), 1);
}

TEST(Chat, ReceivedMessagesAreListedOnceUnderThePartnersName) {
    ChatBench bench;
    bench.receive("a", "first");
    bench.receive("a", "repeat of first");
    bench.partner = QStringLiteral(" ");
    bench.receive("b", "second");
    // Without a text id a message is never a repeat.
    bench.chat.receive({{"v", 1}, {"type", "chat"}, {"text", "no id"}});
    bench.chat.receive({{"v", 1}, {"type", "chat"}, {"text", "no id"}});
    // Too long: ignored.
    bench.receive("c", QString(16385, 'a'));
    QStringList shown;
    for (const ChatEntry& entry : bench.chat.messages()) {
        EXPECT_FALSE(entry.self);
        shown << entry.sender + ": " + entry.text;
    }
    EXPECT_EQ(shown,
              QStringList({"Office PC: first", "Partner: second", "Partner: no id", "Partner: no id"}));
    EXPECT_EQ(bench.chat.unread(), 4);
    EXPECT_EQ(bench.activity, 4);

    // A text that is no text makes the message unusable.
    EXPECT_THROW(bench.chat.receive({{"v", 1}, {"type", "chat"}, {"id", "d"}, {"text", 5}}), FormatError);

    // Not allowed (chat withdrawn, or a host not yet authorised): ignored.
    bench.allowed = false;
    bench.receive("e", "ignored");
    EXPECT_EQ(bench.chat.messages().size(), 4);
}

TEST(Chat, ShowingTheChatReadsItAndHiddenMessagesCount) {
    ChatBench bench;
    bench.receive("a", "one");
    EXPECT_EQ(bench.chat.unread(), 1);
    bench.chat.setVisible(true);
    EXPECT_EQ(bench.chat.unread(), 0);
    bench.receive("b", "two");
    EXPECT_EQ(bench.chat.unread(), 0);
    bench.chat.setVisible(false);
    bench.receive("c", "three");
    EXPECT_EQ(bench.chat.unread(), 1);

    bench.chat.clear();
    EXPECT_TRUE(bench.chat.messages().isEmpty());
    EXPECT_EQ(bench.chat.unread(), 0);
    bench.receive("a", "an old id is new in a new session");
    EXPECT_EQ(bench.chat.messages().size(), 1);
}

TEST(Chat, TheListAndTheRememberedIdsKeepTheNewest200) {
    ChatBench bench;
    for (int i = 0; i < 201; ++i) {
        bench.receive(QString::number(i), QString::number(i));
    }
    ASSERT_EQ(bench.chat.messages().size(), 200);
    EXPECT_EQ(bench.chat.messages().front().text, "1");
    EXPECT_EQ(bench.chat.messages().back().text, "200");
    // The oldest id was forgotten, so it counts as new; a remembered one does not.
    bench.receive("0", "again");
    bench.receive("200", "again");
    EXPECT_EQ(bench.chat.messages().back().text, "again");
    EXPECT_EQ(bench.chat.messages()[198].text, "200");
}
