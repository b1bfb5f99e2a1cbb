// Clipboard exchange: which direction a session allows, which messages are usable, what keeps a
// text from leaving, and both sides of a request.
#include <gtest/gtest.h>

#include "clipboard/clipboard_exchange.h"
#include "clipboard/clipboard_rules.h"
#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "platform/clipboard.h"

using namespace corvane;
using J = nlohmann::ordered_json;

TEST(ClipboardRules, ReadLetsTheHostsTextOutAndWriteLetsTheControllersIn) {
    struct Case {
        QSet<QString> capabilities;
        bool live;
        bool host;
        bool sending;
        bool allowed;
    };
    const QSet<QString> read{"clipboard.read"};
    const QSet<QString> write{"clipboard.write"};
    const Case cases[] = {
        {read, true, true, true, true},    // the host sends
        {read, true, false, false, true},  // the controller receives
        {read, true, true, false, false},  // the host may not receive
        {read, true, false, true, false},  // the controller may not send
        {write, true, false, true, true},  // the controller sends
        {write, true, true, false, true},  // the host receives
        {write, true, true, true, false},         {write, true, false, false, false},
        {read + write, false, true, true, false},  // nothing outside a live session
        {{"chat"}, true, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clipboardAllowed(c.capabilities, c.live, c.host, c.sending), c.allowed)
            << c.live << c.host << c.sending;
    }
}

TEST(ClipboardRules, AReceivedClipboardNeedsAnIdATextWithinTheLimitAndAShortReply) {
    const std::string id128(128, 'i');
    struct Case {
        J message;
        bool valid;
    };
    const Case cases[] = {
        {{{"id", "a"}, {"text", "x"}}, true},
        {{{"id", "a"}, {"text", ""}}, true},
        {{{"id", id128}, {"text", "x"}}, true},
        {{{"id", id128 + "i"}, {"text", "x"}}, false},
        {{{"id", ""}, {"text", "x"}}, false},
        {{{"id", 7}, {"text", "x"}}, false},
        {{{"text", "x"}}, false},
        {{{"id", "a"}}, false},
        {{{"id", "a"}, {"text", 1}}, false},
        {{{"id", "a"}, {"text", std::string(16384, 'x')}}, true},
        {{{"id", "a"}, {"text", std::string(16385, 'x')}}, false},
        {{{"id", "a"}, {"text", "x"}, {"inReplyTo", nullptr}}, true},
        {{{"id", "a"}, {"text", "x"}, {"inReplyTo", id128}}, true},
        {{{"id", "a"}, {"text", "x"}, {"inReplyTo", id128 + "i"}}, false},
        {{{"id", "a"}, {"text", "x"}, {"inReplyTo", 3}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(validClipboard(c.message), c.valid) << c.message.dump().substr(0, 80);
    }
}

TEST(ClipboardRules, TheAuthenticatorKeyIsFoundThroughSpacesAndCase) {
    const QString secret = QStringLiteral("JBSWY3DPEHPK3PXP");
    struct Case {
        QString text;
        std::optional<ClipboardRefusal> refusal;
    };
    const Case cases[] = {
        {"", ClipboardRefusal::Empty},
        {"JBSWY3DPEHPK3PXP", ClipboardRefusal::AuthenticatorKey},
        {"my key: jbsw y3dp ehpk 3pxp\n", ClipboardRefusal::AuthenticatorKey},
        {"JBSW\tY3DP\nEHPK\u00a03PXP", ClipboardRefusal::AuthenticatorKey},
        {"JBSWY3DPEHPK3PX", std::nullopt},
        {QString(16385, 'a'), ClipboardRefusal::TooLong},
        // The key wins over the length, emptiness over both.
        {QString(16385, 'a') + secret, ClipboardRefusal::AuthenticatorKey},
        {"plain text", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clipboardRefusal(c.text, secret), c.refusal) << c.text.left(40).toStdString();
    }
    // Without a stored secret nothing counts as the key.
    EXPECT_FALSE(holdsAuthenticatorKey("anything", QString()));
    EXPECT_EQ(clipboardRefusal(" ", QString()), std::nullopt);
}

TEST(ClipboardRules, AnUnavailableAnswerLeavesItsReasonCutTo200) {
    EXPECT_EQ(unavailableStatus({{"reason", "The host has not shared its clipboard"}}),
              "The host has not shared its clipboard");
    EXPECT_EQ(unavailableStatus({{"reason", 5}}), "Remote clipboard unavailable");
    EXPECT_EQ(unavailableStatus(J::object()), "Remote clipboard unavailable");
    EXPECT_EQ(unavailableStatus({{"reason", std::string(201, 'r')}}), QString(200, 'r'));
}

namespace {

// One side of the exchange with a clipboard of its own and a record of what it sent.
struct Side {
    explicit Side(bool host) : host(host) {}
    bool host;
    QSet<QString> capabilities{"clipboard.read", "clipboard.write"};
    bool channelOpen = true;
    QString secret;
    platform::MemoryClipboard clipboard;
    std::vector<J> sent;
    ClipboardExchange exchange{
        clipboard,
        ClipboardPort{
            .host = [this] { return host; },
            .direction = [this](bool sending) { return clipboardAllowed(capabilities, true, host, sending); },
            .send =
                [this](const J& message) {
                    if (channelOpen) {
                        sent.push_back(message);
                    }
                    return channelOpen;
                },
            .authenticatorSecret = [this] { return secret; },
            .changed = [] {},
        }};
};

}  // namespace

TEST(ClipboardExchange, TheControllersRequestBringsTheHostsTextOver) {
    Side controller(false);
    Side host(true);
    host.clipboard.setText("from the host");
    controller.exchange.request();
    EXPECT_EQ(controller.exchange.status(), "Requesting the remote clipboard…");
    ASSERT_EQ(controller.sent.size(), 1u);
    EXPECT_EQ(controller.sent[0]["type"], "clipboard.request");

    host.exchange.answerRequest(controller.sent[0]);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0]["type"], "clipboard");
    EXPECT_EQ(host.sent[0]["inReplyTo"], controller.sent[0]["id"]);
    EXPECT_EQ(host.sent[0]["text"], "from the host");
    EXPECT_EQ(host.exchange.status(), "Clipboard text shared with your partner on request");

    controller.exchange.receive(host.sent[0]);
    EXPECT_EQ(controller.clipboard.text(), "from the host");
    EXPECT_EQ(controller.exchange.status(), "Remote clipboard copied to this device");
    EXPECT_TRUE(controller.exchange.openRequests().isEmpty());
}

TEST(ClipboardExchange, TheHostAnswersWhyItsTextCannotCome) {
    struct Case {
        QString text;
        QSet<QString> capabilities;
        QString reason;
    };
    const Case cases[] = {
        {"text", {"clipboard.write"}, "The host has not shared its clipboard"},
        {"", {"clipboard.read"}, "The remote clipboard has no text"},
        {"secret KEY",
         {"clipboard.read"},
         "The remote clipboard holds that desk's authenticator key, which is never sent"},
        {QString(16385, 'a'), {"clipboard.read"}, "The remote clipboard text exceeds 16 KiB"},
    };
    for (const Case& c : cases) {
        Side host(true);
        host.secret = QStringLiteral("key");
        host.capabilities = c.capabilities;
        host.clipboard.setText(c.text);
        host.exchange.answerRequest({{"v", 1}, {"type", "clipboard.request"}, {"id", "r1"}});
        ASSERT_EQ(host.sent.size(), 1u) << c.reason.toStdString();
        EXPECT_EQ(host.sent[0], J({{"v", 1},
                                   {"type", "clipboard.unavailable"},
                                   {"inReplyTo", "r1"},
                                   {"reason", c.reason.toStdString()}}));
    }
    // Nothing at all answers a request with an unusable id, or on a controller.
    Side host(true);
    host.clipboard.setText("text");
    host.exchange.answerRequest({{"id", std::string(129, 'i')}});
    host.exchange.answerRequest({{"id", 3}});
    Side controller(false);
    controller.exchange.answerRequest({{"id", "r1"}});
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(controller.sent.empty());
}

TEST(ClipboardExchange, SendingOwnTextSaysWhatHappened) {
    struct Case {
        QString text;
        bool channelOpen;
        QString status;
        bool sent;
    };
    const Case cases[] = {
        {"hello", true, "Clipboard text sent", true},
        {"", true, "Clipboard text not sent: your clipboard has no text", false},
        {"a k e y", true, "Clipboard text not sent: it holds this desk's authenticator key", false},
        {QString(16385, 'a'), true, "Clipboard text not sent: it exceeds 16 KiB", false},
        {"hello", false, "Clipboard text not sent: the connection to your partner is not open", false},
    };
    for (const Case& c : cases) {
        Side controller(false);
        controller.secret = QStringLiteral("KEY");
        controller.channelOpen = c.channelOpen;
        controller.clipboard.setText(c.text);
        controller.exchange.sendOwn();
        EXPECT_EQ(controller.exchange.status(), c.status);
        EXPECT_EQ(controller.sent.size(), c.sent ? 1u : 0u) << c.status.toStdString();
        if (c.sent) {
            EXPECT_EQ(controller.sent[0]["text"], c.text.toStdString());
            EXPECT_FALSE(controller.sent[0].contains("inReplyTo"));
        }
    }
}

TEST(ClipboardExchange, EachDirectionNeedsItsGrant) {
    Side controller(false);
    controller.capabilities = {"clipboard.read"};
    EXPECT_THROW(
        {
            try {
                controller.exchange.sendOwn();
            } catch (const StateError& e) {
                EXPECT_STREQ(e.what(), "Clipboard sharing is not allowed in this direction");
                throw;
            }
        },
        StateError);
    controller.capabilities = {"clipboard.write"};
    EXPECT_THROW(controller.exchange.request(), StateError);
    // Text that may not arrive leaves this clipboard alone.
    controller.clipboard.setText("mine");
    controller.exchange.receive({{"id", "a"}, {"text", "theirs"}});
    EXPECT_EQ(controller.clipboard.text(), "mine");

    Side host(true);
    host.capabilities = {"clipboard.write"};
    host.exchange.receive({{"id", "a"}, {"text", "from the controller"}});
    EXPECT_EQ(host.clipboard.text(), "from the controller");
    EXPECT_EQ(host.exchange.status(), "Partner text placed on this clipboard");
    // The host never asks.
    EXPECT_THROW(host.exchange.request(), StateError);
}

TEST(ClipboardExchange, OnlyOutstandingRequestsTakeAnUnavailableAnswer) {
    Side controller(false);
    for (int i = 0; i < 17; ++i) {
        controller.exchange.request();
    }
    ASSERT_EQ(controller.exchange.openRequests().size(), 16);
    const std::string dropped = controller.sent[0]["id"];
    const std::string kept = controller.sent[1]["id"];
    EXPECT_FALSE(controller.exchange.openRequests().contains(QString::fromStdString(dropped)));

    controller.exchange.receiveUnavailable({{"inReplyTo", dropped}, {"reason", "late"}});
    EXPECT_EQ(controller.exchange.status(), "Requesting the remote clipboard…");
    controller.exchange.receiveUnavailable({{"inReplyTo", kept}, {"reason", std::string(250, 'r')}});
    EXPECT_EQ(controller.exchange.status(), QString(200, 'r'));
    // Answered already.
    controller.exchange.receiveUnavailable({{"inReplyTo", kept}, {"reason", "twice"}});
    EXPECT_EQ(controller.exchange.status(), QString(200, 'r'));
    // The text answering a dropped request is still taken.
    controller.exchange.receive({{"id", "x"}, {"inReplyTo", dropped}, {"text", "late text"}});
    EXPECT_EQ(controller.clipboard.text(), "late text");

    // A request that cannot leave is a failure, not a wait that never ends.
    controller.channelOpen = false;
    EXPECT_THROW(controller.exchange.request(), StateError);
    EXPECT_EQ(controller.exchange.openRequests().size(), 15);
}
