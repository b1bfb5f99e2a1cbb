// Pacing of typed text on the controller, on a manual clock: the pacer's bucket and the
// controller's typing, key queueing and reactions to blocked input.
#include <QCoreApplication>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/qt_application.h"
#include "input/controller_input.h"
#include "input/input_pacer.h"

using corvane::ControllerInput;
using corvane::InputPacer;
using corvane::ManualClock;
using corvane::json::Json;
using namespace std::chrono_literals;

namespace {

Json event(const char* kind) {
    Json value = Json::object();
    value["kind"] = kind;
    return value;
}

Json keyEvent(const char* kind, const char* code) {
    Json value = event(kind);
    value["code"] = code;
    value["key"] = code;
    return value;
}

InputPacer::Unit unitOf(int events) {
    return InputPacer::Unit(static_cast<std::size_t>(events), event("key_down"));
}

class Pacer : public ::testing::Test {
protected:
    // The pacer's timer needs an event dispatcher; the tests move the clock and tick by hand.
    corvane::testing::CoreApplication app{"input_pacing_test"};
    ManualClock clock;
    std::vector<std::size_t> sentUnits;
    bool accept = true;
    int typingChanges = 0;
    InputPacer pacer{[this](const InputPacer::Unit& unit) {
                         sentUnits.push_back(unit.size());
                         return accept;
                     },
                     40, clock, [this] { ++typingChanges; }};

    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        pacer.tick();
    }
};

TEST_F(Pacer, AFullBucketLetsSixteenEventsOutThenTwoPerInterval) {
    EXPECT_EQ(pacer.add(std::vector<InputPacer::Unit>(12, unitOf(2)), true), 0);
    EXPECT_EQ(sentUnits.size(), 8u);
    EXPECT_EQ(pacer.textSent(), 8);
    EXPECT_EQ(pacer.textWaiting(), 4);
    EXPECT_EQ(pacer.tokens(), 0);
    EXPECT_TRUE(pacer.ticking());

    advance(39ms);
    EXPECT_EQ(sentUnits.size(), 8u);
    advance(1ms);
    EXPECT_EQ(sentUnits.size(), 9u);
    // A late tick is credited with every interval that passed.
    advance(120ms);
    EXPECT_EQ(sentUnits.size(), 12u);
    EXPECT_EQ(pacer.textWaiting(), 0);
    EXPECT_EQ(pacer.textSent(), 0);
    EXPECT_TRUE(pacer.ticking());  // refilling
    advance(1s);
    EXPECT_EQ(pacer.tokens(), InputPacer::kCapacity);
    EXPECT_FALSE(pacer.ticking());
}

TEST_F(Pacer, AUnitLongerThanTheBucketWaitsForAFullBucketAndOverdraws) {
    pacer.add({unitOf(4)});
    pacer.add({unitOf(20)});
    EXPECT_EQ(sentUnits, (std::vector<std::size_t>{4}));
    advance(80ms);  // 12 + 4 = 16 tokens
    EXPECT_EQ(sentUnits, (std::vector<std::size_t>{4, 20}));
    EXPECT_EQ(pacer.tokens(), -4);
}

TEST_F(Pacer, UnitsThatDoNotFitAreDroppedWithEveryLaterUnitOfTheCall) {
    pacer.add({unitOf(16)});
    EXPECT_EQ(pacer.add({unitOf(30), {}, unitOf(12), unitOf(2), unitOf(1)}), 3);
    EXPECT_EQ(pacer.queued(), 30);
    EXPECT_EQ(pacer.add({unitOf(10)}), 0);
    EXPECT_EQ(pacer.add({unitOf(1)}), 1);
}

TEST_F(Pacer, ARefusedSendEmptiesThePacer) {
    pacer.add(std::vector<InputPacer::Unit>(10, unitOf(2)), true);
    accept = false;
    advance(40ms);
    EXPECT_TRUE(pacer.isEmpty());
    EXPECT_EQ(pacer.queued(), 0);
    EXPECT_EQ(pacer.textWaiting(), 0);
    EXPECT_EQ(pacer.textSent(), 0);
}

TEST_F(Pacer, ClearKeepsTheTokensAndTellsTypingOnlyWhenTextWaited) {
    pacer.add({unitOf(10)});
    pacer.add({unitOf(10)});
    const int before = typingChanges;
    pacer.clear();
    EXPECT_EQ(typingChanges, before);
    EXPECT_EQ(pacer.tokens(), 6);
    pacer.add({unitOf(8)}, true);
    const int whileTyping = typingChanges;
    pacer.clear();
    EXPECT_EQ(typingChanges, whileTyping + 1);
}

// The controller's input on a fake control channel.
class Controller : public ::testing::Test {
protected:
    corvane::testing::CoreApplication app{"input_pacing_test"};
    ManualClock clock;
    bool canSend = true;
    QString session = QStringLiteral("s1");
    std::vector<Json> sent;
    std::vector<QString> notices;
    int statusChanges = 0;
    ControllerInput input{corvane::ControllerInputPort{
                              [this] { return canSend; },
                              [this] { return session; },
                              [this](const Json& e) { sent.push_back(e); },
                              [this](const QString& text) { notices.push_back(text); },
                              [this] { ++statusChanges; },
                          },
                          clock};

    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        const_cast<InputPacer&>(input.pacer()).tick();
    }
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const auto& e : sent) {
            out.push_back(e["kind"].get<std::string>() +
                          (e.contains("key") ? ":" + e["key"].get<std::string>() : ""));
        }
        return out;
    }
    int releaseAlls() const {
        return static_cast<int>(std::count_if(sent.begin(), sent.end(),
                                              [](const Json& e) { return e["kind"] == "release_all"; }));
    }
};

TEST_F(Controller, ShortTextLeavesAtOnceWithoutAStatusLine) {
    input.typeText({});
    EXPECT_TRUE(sent.empty());
    input.typeText(QStringLiteral("abc😀"));
    EXPECT_EQ(kinds(), (std::vector<std::string>{"key_down:a", "key_up:a", "key_down:b", "key_up:b",
                                                 "key_down:c", "key_up:c", "key_down:😀", "key_up:😀"}));
    EXPECT_EQ(sent.front().dump(), R"({"kind":"key_down","key":"a","code":"Unidentified"})");
    EXPECT_EQ(input.typingStatus(), QString());
    EXPECT_FALSE(input.typing());
}

TEST_F(Controller, LineBreaksAndTabsAreTypedAsTheirKeysAndOtherControlsAreReported) {
    const QString leftOut = QStringLiteral(
        "That text holds control characters that cannot be typed on the host; they were left out.");
    struct Case {
        QString text;
        std::vector<std::string> downs;
        bool reported;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("a\r\nb"), {"a", "Enter", "b"}, false},
        {QStringLiteral("a\nb\rc"), {"a", "Enter", "b", "Enter", "c"}, false},
        {QStringLiteral("\n\r\n\r"), {"Enter", "Enter", "Enter"}, false},
        {QStringLiteral("x\ty"), {"x", "Tab", "y"}, false},
        {QStringLiteral("a\u0007b\u007f\u0085"), {"a", "b"}, true},
        {QStringLiteral("\u001b"), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        sent.clear();
        notices.clear();
        input.typeText(c.text);
        advance(1s);
        std::vector<std::string> downs;
        for (const Json& e : sent) {
            if (e["kind"] == "key_down") {
                downs.push_back(e["key"].get<std::string>());
            }
        }
        EXPECT_EQ(downs, c.downs);
        EXPECT_EQ(notices, c.reported ? std::vector<QString>{leftOut} : std::vector<QString>{});
    }
    sent.clear();
    input.typeText(QStringLiteral("\t"));
    EXPECT_EQ(sent.front().dump(), R"({"kind":"key_down","code":"Tab","key":"Tab"})");
    EXPECT_EQ(sent.back().dump(), R"({"kind":"key_up","code":"Tab","key":"Tab"})");
}

TEST_F(Controller, TooMuchTextIsCutWithOneNotice) {
    input.typeText(QString(10001, QLatin1Char('x')));
    EXPECT_EQ(sent.size(), 16u);
    EXPECT_EQ(input.pacer().textWaiting() + input.pacer().textSent(), 10000);
    EXPECT_EQ(notices, (std::vector<QString>{QStringLiteral(
                           "At most 10000 characters can wait to be typed on the host; the rest of that text "
                           "was not typed.")}));
    EXPECT_EQ(input.typingStatus(), QStringLiteral("Typing 8 of 10000…"));
}

TEST_F(Controller, KeysWaitBehindTypedTextWhilePointerEventsAndReleaseAllDoNot) {
    input.sendInput(keyEvent("key_down", "KeyQ"));  // nothing waits: at once, no tokens taken
    EXPECT_EQ(input.pacer().tokens(), InputPacer::kCapacity);
    sent.clear();
    input.typeText(QString(10, QLatin1Char('a')));
    input.sendInput(keyEvent("key_down", "Enter"));
    input.sendInput(event("pointer_move"));
    input.sendInput(event("release_all"));
    ASSERT_EQ(sent.size(), 18u);
    EXPECT_EQ(sent[16]["kind"], "pointer_move");
    EXPECT_EQ(sent[17]["kind"], "release_all");
    advance(80ms);
    advance(40ms);
    ASSERT_EQ(sent.size(), 23u);
    EXPECT_EQ(sent[22]["key"], "Enter");
}

TEST_F(Controller, StoppingTellsHowFarTypingGotAndReleasesOnce) {
    input.stopTyping();
    EXPECT_TRUE(sent.empty());
    input.typeText(QString(20, QLatin1Char('a')));
    EXPECT_EQ(input.typingStatus(), QStringLiteral("Typing 8 of 20…"));
    input.stopTyping();
    EXPECT_EQ(input.typingStatus(), QStringLiteral("Stopped after 8 of 20 characters."));
    EXPECT_EQ(releaseAlls(), 1);
    // The line stays until the next typing.
    input.stopTyping();
    EXPECT_EQ(input.typingStatus(), QStringLiteral("Stopped after 8 of 20 characters."));
    input.typeText(QStringLiteral("b"));
    EXPECT_EQ(input.typingStatus(), QStringLiteral("Typing 0 of 1…"));
}

TEST_F(Controller, ReleasingKeysWhileTypingSendsTwoReleases) {
    input.typeText(QString(20, QLatin1Char('a')));
    input.releaseKeys();
    EXPECT_EQ(releaseAlls(), 2);
    sent.clear();
    input.releaseKeys();
    EXPECT_EQ(releaseAlls(), 1);
}

TEST_F(Controller, TheSessionEndingWhileTextWaitsEmptiesThePacerAtTheNextTick) {
    input.typeText(QString(20, QLatin1Char('a')));
    session = QStringLiteral("s2");
    advance(40ms);
    EXPECT_EQ(sent.size(), 16u);
    EXPECT_TRUE(input.pacer().isEmpty());
    EXPECT_EQ(input.typingStatus(), QString());
    // Text for the new session starts afresh; the refused unit had spent its tokens.
    input.typeText(QStringLiteral("b"));
    EXPECT_EQ(sent.size(), 16u);
    advance(40ms);
    EXPECT_EQ(sent.size(), 18u);
}

TEST_F(Controller, NothingLeavesWithoutControl) {
    canSend = false;
    input.sendInput(event("pointer_move"));
    input.typeText(QStringLiteral("a"));
    input.releaseKeys();
    EXPECT_TRUE(sent.empty());
}

TEST_F(Controller, BlockedInputStopsOrDropsTheTyping) {
    struct Case {
        const char* reason;
        int releases;
        bool stoppedLine;
        bool keepsWaiting;
    };
    for (const Case& c :
         {Case{"host_busy", 1, true, false}, Case{"host_secure_input", 1, true, false},
          Case{"host_secure_desktop", 1, true, false}, Case{"host_confirming", 0, false, false},
          Case{"host_app_window", 0, false, true}}) {
        SCOPED_TRACE(c.reason);
        input.stopTyping();
        input.clearTypingStatus();
        input.typeText(QString(20, QLatin1Char('a')));
        sent.clear();
        input.inputBlocked(QString::fromLatin1(c.reason));
        EXPECT_EQ(releaseAlls(), c.releases);
        EXPECT_EQ(input.typingStatus().startsWith(QStringLiteral("Stopped")), c.stoppedLine);
        EXPECT_EQ(input.typing(), c.keepsWaiting);
    }
}

TEST(InputMessage, CarriesEpochSequenceAndEventInOrder) {
    EXPECT_EQ(corvane::inputMessage(3, 41, event("release_all")).dump(),
              R"({"v":1,"type":"input","permissionEpoch":3,"seq":41,"event":{"kind":"release_all"}})");
}

}  // namespace
