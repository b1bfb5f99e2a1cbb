// The control channel's pure rules: which frames are read, which side handles a type, the features
// message and its checks, and the renegotiation messages' checks.
#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "session/control_messages.h"
#include "session/description_text.h"
#include "session/peer_features.h"

using namespace corvane;
using J = nlohmann::ordered_json;

TEST(ControlText, OnlyObjectsWithinTheLimitAreRead) {
    EXPECT_TRUE(decodeControlText(R"({"v":1,"type":"heartbeat","seq":3})"));
    EXPECT_FALSE(decodeControlText("[1,2]"));
    EXPECT_FALSE(decodeControlText("{\"v\":1"));
    EXPECT_FALSE(decodeControlText(""));
    const QString padding(kMaxControlText - 8, QLatin1Char('a'));
    // {"x":"…"} of exactly the limit, then one unit more.
    EXPECT_TRUE(decodeControlText(QStringLiteral("{\"x\":\"%1\"}").arg(padding)));
    EXPECT_FALSE(decodeControlText(QStringLiteral("{\"x\":\"%1a\"}").arg(padding)));
}

TEST(ControlCatalogue, EachTypeReachesOnlyTheSideThatHandlesIt) {
    struct Case {
        const char* type;
        std::optional<ControlReceiver> receiver;
    };
    const Case cases[] = {
        {"hello", ControlReceiver::Host},
        {"heartbeat", ControlReceiver::Host},
        {"input", ControlReceiver::Host},
        {"media.answer", ControlReceiver::Host},
        {"media.offer", ControlReceiver::Controller},
        {"input.blocked", ControlReceiver::Controller},
        {"permission", ControlReceiver::Controller},
        {"features", ControlReceiver::Either},
        {"stop", ControlReceiver::Either},
        {"chat", ControlReceiver::Either},
        // Sent by this system, handled by nobody in it.
        {"recording.seen", std::nullopt},
        {"Heartbeat", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(controlReceiver(c.type), c.receiver) << c.type;
    }
}

TEST(FeatureMessages, TheMessageNamesWhatThisSideAnswersAndTheHostsSound) {
    EXPECT_EQ(
        featuresMessage(std::nullopt),
        J::parse(R"({"v":1,"type":"features","features":["sound.request","media.renegotiate","quality"]})"));
    EXPECT_EQ(
        featuresMessage(true, "ignored"),
        J::parse(
            R"({"v":1,"type":"features","features":["sound.request","media.renegotiate","quality"],"sound":"available"})"));
    EXPECT_EQ(
        featuresMessage(false, " no\tsound\n server "),
        J::parse(
            R"({"v":1,"type":"features","features":["sound.request","media.renegotiate","quality"],"sound":"unavailable",
                           "soundReason":"no sound server"})"));
    EXPECT_FALSE(featuresMessage(false, "\n\t").contains("soundReason"));
}

TEST(FeatureMessages, CleanSoundTextMakesOneShortLine) {
    EXPECT_EQ(cleanSoundText(QStringLiteral("  a\u2028b\u200b\u200bc\r\n  d ")), "a b c d");
    EXPECT_EQ(cleanSoundText(J()), "");
    EXPECT_EQ(cleanSoundText(J(12)), "12");
    EXPECT_EQ(cleanSoundText(QString(250, QLatin1Char('x'))).size(), 200);
}

TEST(FeatureMessages, AMessageThatBreaksAnyRuleIsRejectedWhole) {
    const auto read = readFeatures(J::parse(
        R"({"type":"features","features":["quality","sound.request"],"sound":"unavailable","soundReason":"no\tdevice"})"));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->has("quality"));
    EXPECT_FALSE(read->has("media.renegotiate"));
    EXPECT_EQ(read->sound, "unavailable");
    EXPECT_EQ(read->soundReason, "no device");
    // A reason counts only with "unavailable".
    EXPECT_EQ(
        readFeatures(J::parse(R"({"type":"features","features":[],"sound":"available","soundReason":"x"})"))
            ->soundReason,
        "");

    J many = J::array();
    for (int i = 0; i < 33; ++i) {
        many.push_back("f" + std::to_string(i));
    }
    const J rejected[] = {
        J{{"type", "features"}, {"features", many}},
        J::parse(R"({"type":"features","features":["Quality"]})"),
        J::parse(R"({"type":"features","features":["ok", 3]})"),
        J{{"type", "features"}, {"features", {std::string(65, 'a')}}},
        J::parse(R"({"type":"features","features":[],"sound":"maybe"})"),
        J::parse(R"({"type":"features","features":[],"soundReason":4})"),
        J::parse(R"({"type":"features","features":"quality"})"),
        J::parse(R"({"type":"hello","features":[]})"),
    };
    for (const J& message : rejected) {
        EXPECT_FALSE(readFeatures(message)) << message.dump();
    }
    many.erase(many.begin());
    EXPECT_TRUE(readFeatures(J{{"type", "features"}, {"features", many}}));
}

TEST(MediaMessages, OffersAndAnswersAreCheckedBeforeUse) {
    const std::string sdp = "v=0\r\n";
    EXPECT_TRUE(validMediaOffer(J{{"type", "media.offer"}, {"id", "o1"}, {"sdp", sdp}}));
    EXPECT_FALSE(validMediaOffer(J{{"type", "media.offer"}, {"id", ""}, {"sdp", sdp}}));
    EXPECT_FALSE(validMediaOffer(J{{"type", "media.offer"}, {"id", std::string(65, 'o')}, {"sdp", sdp}}));
    EXPECT_FALSE(validMediaOffer(J{{"type", "media.offer"}, {"id", "o1"}, {"sdp", std::string(65537, 'x')}}));
    EXPECT_FALSE(validMediaOffer(J{{"type", "media.answer"}, {"id", "o1"}, {"sdp", sdp}}));

    EXPECT_TRUE(validMediaAnswer(J{{"type", "media.answer"}, {"inReplyTo", "o1"}, {"sdp", sdp}}));
    EXPECT_TRUE(validMediaAnswer(J{{"type", "media.answer"}, {"inReplyTo", "o1"}, {"error", ""}}));
    EXPECT_FALSE(validMediaAnswer(J{{"type", "media.answer"}, {"inReplyTo", "o1"}, {"sdp", ""}}));
    EXPECT_FALSE(validMediaAnswer(J{{"type", "media.answer"}, {"inReplyTo", "o1"}, {"error", 5}}));
    EXPECT_FALSE(validMediaAnswer(J{{"type", "media.answer"}, {"inReplyTo", 1}, {"sdp", sdp}}));
}

TEST(Descriptions, AreReadUpTo64KiBOfUtf16Units) {
    const std::string longest(65536, 'x');
    // Characters beyond U+FFFF count twice, as the partner's engine counts them.
    std::string wide;
    for (int i = 0; i < 32768; ++i) {
        wide += "\xF0\x9F\x98\x80";
    }
    struct Case {
        J carrier;
        QString expected;
    };
    const std::vector<Case> cases = {
        {J{{"sdp", "v=0\r\n"}}, "v=0\r\n"},
        {J{{"sdp", longest}}, QString::fromStdString(longest)},
        {J{{"sdp", longest + "x"}}, ""},
        {J{{"sdp", wide}}, QString::fromStdString(wide)},
        {J{{"sdp", wide + "x"}}, ""},
        {J{{"sdp", 5}}, ""},
        {J::object(), ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const QString read = descriptionText(cases[i].carrier);
        EXPECT_TRUE(read == cases[i].expected) << "case " << i << " read " << read.size() << " units";
    }
    // The control channel's offers and answers share the limit.
    EXPECT_TRUE(validMediaOffer(J{{"type", "media.offer"}, {"id", "o1"}, {"sdp", longest}}));
    EXPECT_TRUE(validMediaAnswer(J{{"type", "media.answer"}, {"inReplyTo", "o1"}, {"sdp", longest}}));
}
