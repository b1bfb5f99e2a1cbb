// Sound requests: the host's decision table, the texts both sides show, the message checks, the
// check that only this computer's own sound leaves, and both ends of a request with their waits.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <future>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "sound/sound_exchange.h"
#include "sound/sound_guard.h"
#include "sound/sound_rules.h"

using namespace corvane;
using namespace std::chrono_literals;
using J = nlohmann::ordered_json;

namespace {

// A host that could ask its person: every rule passes.
SoundRequestFacts askable() {
    SoundRequestFacts facts;
    facts.captureSupported = true;
    facts.requested = true;
    facts.canRenegotiate = true;
    facts.now = 100s;
    return facts;
}

}  // namespace

TEST(SoundRules, TheFirstMatchingRuleDecidesARequest) {
    struct Case {
        const char* rule;
        std::function<void(SoundRequestFacts&)> change;
        SoundDecision decision;
    };
    const QString unavailable = QStringLiteral("unavailable");
    const Case cases[] = {
        {"ask", [](SoundRequestFacts&) {}, {true, "", ""}},
        {"1 unattended, even without capture",
         [](SoundRequestFacts& f) {
             f.unattended = true;
             f.captureSupported = false;
         },
         {false, "Sound is not shared in unattended sessions.", unavailable}},
        {"2 no capture",
         [](SoundRequestFacts& f) {
             f.captureSupported = false;
             f.captureReason = "No sound server is running for this desktop.";
         },
         {false, "No sound server is running for this desktop.", unavailable}},
        {"2 no capture, no reason",
         [](SoundRequestFacts& f) { f.captureSupported = false; },
         {false, "This computer cannot share its sound.", unavailable}},
        {"3 not asked for",
         [](SoundRequestFacts& f) { f.requested = false; },
         {false, "This session did not ask for sound.", unavailable}},
        {"4 already shared",
         [](SoundRequestFacts& f) {
             f.granted = true;
             f.sharing = true;
             f.busy = true;
         },
         {false, "", "allowed"}},
        {"5 only at acceptance",
         [](SoundRequestFacts& f) { f.canRenegotiate = false; },
         {false, "This computer can share its sound only when it accepts a session.", unavailable}},
        {"5 sharing, switched off: asks",
         [](SoundRequestFacts& f) {
             f.canRenegotiate = false;
             f.sharing = true;
         },
         {true, "", ""}},
        {"6 held",
         [](SoundRequestFacts& f) { f.reconnecting = true; },
         {false, "Reconnecting to the service. Ask again in a moment.", unavailable}},
        {"7 busy", [](SoundRequestFacts& f) { f.busy = true; }, {false, "", "busy"}},
        {"8 declined 29 s ago",
         [](SoundRequestFacts& f) { f.declinedAt = f.now - 29s; },
         {false, "The host declined sound a moment ago.", "denied"}},
        {"8 declined 30 s ago", [](SoundRequestFacts& f) { f.declinedAt = f.now - 30s; }, {true, "", ""}},
    };
    for (const Case& c : cases) {
        SoundRequestFacts facts = askable();
        c.change(facts);
        EXPECT_EQ(soundRequestDecision(facts), c.decision) << c.rule;
    }
}

TEST(SoundRules, TextsForRepliesPromptsAndBlockedHosts) {
    struct Case {
        QString result;
        QString reason;
        QString text;
    };
    const Case cases[] = {
        {"allowed", "ignored", "The host is sharing this computer's sound."},
        {"busy", "", "The host is already answering a request for sound."},
        {"denied", "", "The host declined to share sound."},
        {"denied", " The host did not\nanswer. ", "The host did not answer."},
        {"unavailable", "", "This computer cannot share its sound."},
        {"unavailable", "Sound is not shared in unattended sessions.",
         "Sound is not shared in unattended sessions."},
        {"unavailable", QString(300, 'x'), QString(200, 'x')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(soundReplyText(c.result, c.reason), c.text) << c.result.toStdString();
    }
    EXPECT_EQ(soundPromptText("Laptop"), "Laptop asks to hear this computer's sound");
    EXPECT_EQ(soundPromptText(" \t"), "Your partner asks to hear this computer's sound");

    PeerFeatures features;
    EXPECT_EQ(soundBlockedReason(features), "");
    features.sound = QStringLiteral("available");
    EXPECT_EQ(soundBlockedReason(features), "");
    features.sound = QStringLiteral("unavailable");
    EXPECT_EQ(soundBlockedReason(features), "This computer cannot share its sound.");
    features.soundReason = QStringLiteral("No sound server is running for this desktop.");
    EXPECT_EQ(soundBlockedReason(features), "No sound server is running for this desktop.");
    EXPECT_EQ(soundReasonSentence("no sound server is running for this desktop"),
              "No sound server is running for this desktop.");
}

TEST(SoundRules, MessagesAreCheckedFieldByField) {
    const std::string id64(64, 'i');
    EXPECT_TRUE(validSoundRequest({{"id", id64}}));
    EXPECT_FALSE(validSoundRequest({{"id", id64 + "i"}}));
    EXPECT_FALSE(validSoundRequest({{"id", ""}}));
    EXPECT_FALSE(validSoundRequest({{"id", 4}}));
    struct Case {
        J message;
        bool valid;
    };
    const Case cases[] = {
        {{{"inReplyTo", "a"}, {"result", "allowed"}}, true},
        {{{"inReplyTo", "a"}, {"result", "busy"}, {"reason", nullptr}}, true},
        {{{"inReplyTo", "a"}, {"result", "denied"}, {"reason", "no"}}, true},
        {{{"inReplyTo", "a"}, {"result", "denied"}, {"reason", 3}}, false},
        {{{"inReplyTo", "a"}, {"result", "maybe"}}, false},
        {{{"inReplyTo", ""}, {"result", "allowed"}}, false},
        {{{"inReplyTo", id64 + "i"}, {"result", "allowed"}}, false},
        {{{"result", "allowed"}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(validSoundReply(c.message), c.valid) << c.message.dump();
    }
}

TEST(SoundRules, OnlyThisComputersOwnSoundMayLeave) {
    const rtc::StatsReports reports = {
        {{"id", "OA1"}, {"type", "outbound-rtp"}, {"kind", "audio"}, {"mediaSourceId", "MS1"}},
        {{"id", "MS1"}, {"type", "media-source"}, {"trackIdentifier", "own-track"}},
        {{"id", "OV1"}, {"type", "outbound-rtp"}, {"kind", "video"}, {"mediaSourceId", "MS2"}},
        {{"id", "MS2"}, {"type", "media-source"}, {"trackIdentifier", "screen-track"}},
    };
    EXPECT_EQ(foreignAudioSource(reports, {"own-track"}), std::nullopt);
    EXPECT_EQ(foreignAudioSource(reports, {"another"}), "own-track");
    rtc::StatsReports withMic = reports;
    withMic.push_back(
        {{"id", "OA2"}, {"type", "outbound-rtp"}, {"mediaType", "audio"}, {"mediaSourceId", "MS3"}});
    withMic.push_back({{"id", "MS3"}, {"type", "media-source"}, {"trackIdentifier", "microphone"}});
    EXPECT_EQ(foreignAudioSource(withMic, {"own-track"}), "microphone");
    // A source without a track identifier, or none at all, names nothing.
    withMic.back()["trackIdentifier"] = "";
    EXPECT_EQ(foreignAudioSource(withMic, {"own-track"}), std::nullopt);
    EXPECT_EQ(foreignAudioSource({{{"type", "outbound-rtp"}, {"kind", "audio"}}}, {"x"}), std::nullopt);
}

namespace {

class SoundExchangeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "sound_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QCoreApplication(argc, argv);
        }
    }

    SoundExchange& side(bool host) { return host ? hostSide : controllerSide; }

    SoundPort port(bool host) {
        return SoundPort{
            .host = [host] { return host; },
            .takesRequests = [this] { return live; },
            .facts = [this] { return facts; },
            .canRequest = [this] { return canRequest; },
            .switchOn = [this]() -> QCoro::Task<> {
                ++switchOns;
                if (!startFailure.isEmpty()) {
                    throw StateError(startFailure);
                }
                co_return;
            },
            .partnerName = [] { return QStringLiteral("Laptop"); },
            .send =
                [this, host](const J& message) {
                    (host ? hostSent : controllerSent).push_back(message);
                    return true;
                },
            .notify = [this](const QString& text) { notices << text; },
            .localNotify = [this](const QString& text) { localNotices << text; },
            .prompt = [this](const QString& id, const QString& title,
                             const QString& body) { prompts << id + "|" + title + "|" + body; },
            .promptDone = [this](const QString& id) { withdrawn << id; },
            .changed = [] {},
        };
    }

    ManualClock clock;
    bool live = true;
    bool canRequest = true;
    SoundRequestFacts facts = askable();
    QString startFailure;
    int switchOns = 0;
    std::vector<J> hostSent;
    std::vector<J> controllerSent;
    QStringList notices;
    QStringList localNotices;
    QStringList prompts;
    QStringList withdrawn;
    SoundExchange hostSide{clock, port(true)};
    SoundExchange controllerSide{clock, port(false)};
};

}  // namespace

TEST_F(SoundExchangeTest, AnApprovedRequestStartsTheSoundAndTellsTheController) {
    ASSERT_TRUE(controllerSide.request());
    ASSERT_EQ(controllerSent.size(), 1u);
    const std::string id = controllerSent[0]["id"];
    EXPECT_TRUE(QString::fromStdString(id).startsWith("snd-"));
    EXPECT_EQ(controllerSide.current()->state, "asking");
    EXPECT_EQ(controllerSide.current()->text, "Asking for sound…");
    EXPECT_FALSE(controllerSide.request());  // one at a time

    hostSide.receiveRequest(controllerSent[0]);
    ASSERT_TRUE(hostSide.pending());
    EXPECT_EQ(prompts, QStringList({QString::fromStdString(id) +
                                    "|Sound request|Laptop asks to hear this computer's sound"}));
    // A second request while the prompt is open is answered "busy".
    hostSide.receiveRequest({{"v", 1}, {"type", "sound.request"}, {"id", "other"}});
    ASSERT_EQ(hostSent.size(), 1u);
    EXPECT_EQ(hostSent[0],
              J({{"v", 1}, {"type", "sound.reply"}, {"inReplyTo", "other"}, {"result", "busy"}}));

    corvane::testing::runTask(hostSide.answer(true, QString::fromStdString(id)));
    EXPECT_EQ(switchOns, 1);
    EXPECT_EQ(withdrawn, QStringList({QString::fromStdString(id)}));
    ASSERT_EQ(hostSent.size(), 2u);
    EXPECT_EQ(hostSent[1]["result"], "allowed");

    controllerSide.receiveReply(hostSent[0]);  // another request's reply: ignored
    EXPECT_EQ(controllerSide.current()->state, "asking");
    controllerSide.receiveReply(hostSent[1]);
    EXPECT_EQ(controllerSide.current()->state, "allowed");
    EXPECT_EQ(notices, QStringList({"The host is sharing this computer's sound."}));
    EXPECT_TRUE(controllerSide.request());  // a new one may go from any state but "asking"
}

TEST_F(SoundExchangeTest, AFailedStartIsAnsweredUnavailableAndNotedOnTheHost) {
    startFailure = QStringLiteral("This computer's sound could not be started.");
    hostSide.receiveRequest({{"v", 1}, {"type", "sound.request"}, {"id", "r1"}});
    corvane::testing::runTask(hostSide.answer(true, "r1"));
    ASSERT_EQ(hostSent.size(), 1u);
    EXPECT_EQ(hostSent[0], J({{"v", 1},
                              {"type", "sound.reply"},
                              {"inReplyTo", "r1"},
                              {"result", "unavailable"},
                              {"reason", "This computer's sound could not be started."}}));
    EXPECT_EQ(localNotices, QStringList({"This computer's sound could not be started."}));
    EXPECT_FALSE(hostSide.starting());
}

TEST_F(SoundExchangeTest, ADeclineIsRememberedForThirtySecondsButATimeOutIsNot) {
    hostSide.receiveRequest({{"v", 1}, {"type", "sound.request"}, {"id", "r1"}});
    corvane::testing::runTask(hostSide.answer(false, "r1"));
    EXPECT_EQ(hostSent.back(),
              J({{"v", 1}, {"type", "sound.reply"}, {"inReplyTo", "r1"}, {"result", "denied"}}));
    clock.advance(29s);
    hostSide.receiveRequest({{"v", 1}, {"type", "sound.request"}, {"id", "r2"}});
    EXPECT_EQ(hostSent.back()["reason"], "The host declined sound a moment ago.");
    clock.advance(1s);
    hostSide.receiveRequest({{"v", 1}, {"type", "sound.request"}, {"id", "r3"}});
    ASSERT_TRUE(hostSide.pending());
    EXPECT_EQ(hostSide.pending()->id, "r3");

    // The person does not answer: declined with a reason, which is not remembered as a decline.
    corvane::testing::runTask(hostSide.answer(false, "r3", "The host did not answer."));
    EXPECT_EQ(hostSent.back()["reason"], "The host did not answer.");
    hostSide.receiveRequest({{"v", 1}, {"type", "sound.request"}, {"id", "r4"}});
    EXPECT_TRUE(hostSide.pending());
    // An answer for another id does nothing; the end of the session withdraws the prompt.
    corvane::testing::runTask(hostSide.answer(true, "r3"));
    EXPECT_EQ(switchOns, 0);
    hostSide.sessionEnded();
    EXPECT_FALSE(hostSide.pending());
    EXPECT_EQ(withdrawn.back(), "r4");
}

TEST_F(SoundExchangeTest, RequestsOutsideALiveConnectedSessionOrUnusableAreIgnored) {
    live = false;
    hostSide.receiveRequest({{"v", 1}, {"type", "sound.request"}, {"id", "r1"}});
    live = true;
    hostSide.receiveRequest({{"v", 1}, {"type", "sound.request"}, {"id", ""}});
    EXPECT_TRUE(hostSent.empty());
    EXPECT_FALSE(hostSide.pending());
    canRequest = false;
    EXPECT_FALSE(controllerSide.request());
    EXPECT_TRUE(controllerSent.empty());
    // A muted controller hears again in the next session.
    controllerSide.setMuted(true);
    controllerSide.sessionRequested();
    EXPECT_FALSE(controllerSide.muted());
}

TEST(SoundGuard, TheAnswerOfTheCheckDecides) {
    static int argc = 1;
    static char name[] = "sound_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        new QCoreApplication(argc, argv);
    }
    SoundGuard missing([] { return std::optional<QString>("no sound server is running for this desktop"); });
    EXPECT_EQ(missing.reason(), "Checking computer-audio sharing");
    EXPECT_FALSE(corvane::testing::runTask(missing.probe()));
    EXPECT_EQ(missing.reason(), "No sound server is running for this desktop.");
    SoundGuard present([] { return std::optional<QString>(); });
    EXPECT_TRUE(corvane::testing::runTask(present.probe()));
    EXPECT_EQ(present.reason(), "");
    EXPECT_TRUE(present.shareable());

    // A sound server that does not answer in time holds up nothing.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    SoundGuard hanging(
        [released] {
            released.wait();
            return std::optional<QString>();
        },
        std::chrono::milliseconds(50));
    EXPECT_FALSE(corvane::testing::runTask(hanging.probe()));
    EXPECT_EQ(hanging.reason(), "The sound server did not answer.");
    release->set_value();
    // Its answer after the limit does not make the sound shareable after all.
    QElapsedTimer waited;
    waited.start();
    while (!hanging.available() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(hanging.available());
    EXPECT_FALSE(hanging.shareable());
}
