// The host's admission of remote input, without a helper: event checks, the gate, the queue's
// backlog, burst, cut and pause rules, the record of held input and the blocked-input reports.
#include <QCoreApplication>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/qt_application.h"
#include "input/blocked_input_reporter.h"
#include "input/host_input_queue.h"
#include "input/input_blocked.h"
#include "input/input_gate.h"
#include "input/remote_input_event.h"

using corvane::HostInputQueue;
using corvane::InputFate;
using corvane::InputGate;
using corvane::ManualClock;
using corvane::QueuedInput;
using corvane::json::Json;
using namespace std::chrono_literals;

namespace {

Json parse(const std::string& text) {
    return Json::parse(text);
}

// ---- event checks -----------------------------------------------------------------------------

struct EventCase {
    const char* input;
    const char* normalised;  // nullptr: invalid
};

class RemoteInputEvent : public ::testing::TestWithParam<EventCase> {};

TEST_P(RemoteInputEvent, NormalisesOrRefuses) {
    const auto result = corvane::remoteInputEvent(parse(GetParam().input));
    if (GetParam().normalised == nullptr) {
        EXPECT_FALSE(result.has_value()) << result->dump();
    } else {
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->dump(), GetParam().normalised);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Events, RemoteInputEvent,
    ::testing::Values(EventCase{R"({"x":0.5,"kind":"pointer_move","y":1,"button":0})",
                                R"({"kind":"pointer_move","x":0.5,"y":1})"},
                      EventCase{R"({"kind":"pointer_move","x":1.01,"y":0})", nullptr},
                      EventCase{R"({"kind":"pointer_move","x":-0.1,"y":0})", nullptr},
                      EventCase{R"({"kind":"pointer_move","x":"0.5","y":0})", nullptr},
                      EventCase{R"({"kind":"pointer_move","x":0.5})", nullptr},
                      EventCase{R"({"kind":"pointer_down","button":2,"x":0,"y":0.25})",
                                R"({"kind":"pointer_down","button":2,"x":0,"y":0.25})"},
                      EventCase{R"({"kind":"pointer_up","button":255,"x":null,"y":null})",
                                R"({"kind":"pointer_up","button":255})"},
                      EventCase{R"({"kind":"pointer_down","button":0,"x":0.5})", nullptr},
                      EventCase{R"({"kind":"pointer_down","button":256})", nullptr},
                      EventCase{R"({"kind":"pointer_down","button":-1})", nullptr},
                      EventCase{R"({"kind":"pointer_down","button":2.0})", nullptr},
                      EventCase{R"({"kind":"pointer_down"})", nullptr},
                      EventCase{R"({"kind":"wheel"})", R"({"kind":"wheel","deltaX":0,"deltaY":0})"},
                      EventCase{R"({"kind":"wheel","deltaX":-10000,"deltaY":2.5})",
                                R"({"kind":"wheel","deltaX":-10000,"deltaY":2.5})"},
                      EventCase{R"({"kind":"wheel","deltaY":10000.5})", nullptr},
                      EventCase{R"({"kind":"key_down","key":"a","code":"KeyA","extra":1})",
                                R"({"kind":"key_down","code":"KeyA","key":"a"})"},
                      EventCase{R"({"kind":"key_up"})", R"({"kind":"key_up","code":"","key":""})"},
                      EventCase{R"({"kind":"key_up","code":5})", nullptr},
                      EventCase{R"({"kind":"release_all","button":1})", R"({"kind":"release_all"})"},
                      EventCase{R"({"kind":"pointer_click"})", nullptr}, EventCase{R"({"x":0})", nullptr},
                      EventCase{R"([{"kind":"release_all"}])", nullptr}));

std::string keyWithKeyText(const std::string& keyText) {
    return R"({"kind":"key_down","code":"Unidentified","key":")" + keyText + R"("})";
}

std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// The helper refuses key texts over 64 UTF-8 bytes; the host measures them the same way, so no key
// passes here only to be dropped there without a word.
TEST(RemoteInputEventLimits, KeyTextsCountUtf8BytesAsTheHelperDoesAndTheWholeEventCountsBytes) {
    EXPECT_TRUE(corvane::remoteInputEvent(parse(keyWithKeyText(repeat("a", 64)))));
    EXPECT_FALSE(corvane::remoteInputEvent(parse(keyWithKeyText(repeat("a", 65)))));
    EXPECT_TRUE(corvane::remoteInputEvent(parse(keyWithKeyText(repeat("é", 32)))));   // 64 bytes
    EXPECT_FALSE(corvane::remoteInputEvent(parse(keyWithKeyText(repeat("é", 33)))));  // 33 code points
    EXPECT_TRUE(corvane::remoteInputEvent(parse(keyWithKeyText(repeat("😀", 16)))));   // 64 bytes
    EXPECT_FALSE(corvane::remoteInputEvent(parse(keyWithKeyText(repeat("😀", 16) + "a"))));

    // An event whose compact text takes 4097 bytes; unknown members count before they are dropped.
    const std::string head = R"({"kind":"release_all","pad":")";
    const std::string tail = R"("})";
    const std::string exact = head + std::string(4096 - head.size() - tail.size(), 'p') + tail;
    EXPECT_TRUE(corvane::remoteInputEvent(parse(exact)));
    EXPECT_FALSE(
        corvane::remoteInputEvent(parse(head + std::string(4097 - head.size() - tail.size(), 'p') + tail)));
}

// ---- the gate ---------------------------------------------------------------------------------

TEST(InputGate, AdmitsOnlyTheCurrentEpochWithRisingSequenceWhileOpen) {
    InputGate gate;
    EXPECT_FALSE(gate.accept(0, 1));  // closed at construction
    gate.grant(2, true);
    EXPECT_TRUE(gate.accept(2, 5));
    EXPECT_FALSE(gate.accept(2, 5));  // the same number again
    EXPECT_FALSE(gate.accept(2, 4));
    EXPECT_FALSE(gate.accept(1, 9));
    EXPECT_FALSE(gate.accept(3, 9));
    EXPECT_TRUE(gate.accept(2, 9));
    EXPECT_EQ(gate.lastSeq(), 9);

    // Closing and reopening at the same epoch keeps the sequence and raises the generation.
    gate.grant(2, false);
    EXPECT_FALSE(gate.accept(2, 10));
    EXPECT_EQ(gate.generation(), 1);
    gate.grant(2, true);
    EXPECT_FALSE(gate.accept(2, 9));
    EXPECT_TRUE(gate.accept(2, 10));

    // An older epoch changes nothing; a newer one starts the sequence afresh.
    gate.grant(1, false);
    EXPECT_TRUE(gate.open());
    EXPECT_EQ(gate.generation(), 1);
    gate.grant(3, true);
    EXPECT_TRUE(gate.accept(3, 0));

    // Every closing grant counts, also when the gate was closed already.
    gate.grant(3, false);
    gate.grant(3, false);
    EXPECT_EQ(gate.generation(), 3);
}

// ---- the queue --------------------------------------------------------------------------------

Json key(const char* kind, const char* code, const char* keyText = nullptr) {
    Json event = Json::object();
    event["kind"] = kind;
    event["code"] = code;
    event["key"] = keyText != nullptr ? keyText : code;
    return event;
}

Json pointer(const char* kind, int button = 0) {
    Json event = Json::object();
    event["kind"] = kind;
    if (std::string(kind) != "pointer_move") {
        event["button"] = button;
    }
    return event;
}

Json releaseAll() {
    return parse(R"({"kind":"release_all"})");
}

class Queue : public ::testing::Test {
protected:
    // The queue's timers need an event dispatcher.
    corvane::testing::CoreApplication app{"host_input_test"};
    ManualClock clock;
    HostInputQueue queue{clock};
    InputGate gate;
    int seq = 0;

    std::shared_ptr<QueuedInput> make(const Json& event, std::int64_t generation = 0) {
        return std::make_shared<QueuedInput>(QStringLiteral("s"), ++seq, event, generation);
    }
    InputFate add(const Json& event, bool paused = false) {
        last = make(event);
        return queue.add(last, paused);
    }
    std::shared_ptr<QueuedInput> take(bool paused = false) {
        return queue.take([](const QueuedInput&) { return true; }, paused);
    }
    // Takes everything, as the helper would: kinds in order.
    std::vector<std::string> drain() {
        std::vector<std::string> out;
        while (auto input = take()) {
            out.push_back(input->event["kind"].get<std::string>());
            input->complete(Json::object());
        }
        return out;
    }
    void fill(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(add(pointer("pointer_move")), InputFate::Queued);
        }
    }

    std::shared_ptr<QueuedInput> last;
};

TEST_F(Queue, OutsideABurstThirtyTwoWaitAndLaterInputsAreDropped) {
    fill(31);
    ASSERT_EQ(add(key("key_down", "KeyA")), InputFate::Queued);
    EXPECT_EQ(add(pointer("pointer_move")), InputFate::Dropped);
    EXPECT_FALSE(last->cut);  // a pointer event goes without a word
    EXPECT_TRUE(last->completed());
    EXPECT_EQ(add(parse(R"({"kind":"wheel","deltaX":0,"deltaY":120})")), InputFate::Dropped);
    EXPECT_FALSE(last->cut);
    EXPECT_FALSE(queue.cuttingKeys());
    EXPECT_EQ(add(key("key_down", "KeyB")), InputFate::Dropped);
    EXPECT_TRUE(last->cut);
    EXPECT_EQ(queue.size(), 32u);
}

// A flood of pointer moves once left the controller's last move dropped behind a full queue: the
// pointer stayed wherever the flood had put it.
// A hostile controller's releases once all waited, each holding memory, while the queue was full:
// 20,000 "release_all" took the host 86 MiB up.
TEST_F(Queue, ReleasesThatAnEarlierWaitingOneCoversAreDroppedPastTheBacklog) {
    ASSERT_EQ(add(key("key_down", "ShiftLeft", "Shift")), InputFate::Queued);
    ASSERT_EQ(add(pointer("pointer_down", 1)), InputFate::Queued);
    ASSERT_TRUE(take());
    ASSERT_TRUE(take());  // Shift and button 1 are down on the host
    fill(32);
    struct Case {
        const char* name;
        Json event;
        InputFate fate;
    };
    const Case cases[] = {
        {"the release of a key down", key("key_up", "ShiftLeft", "Shift"), InputFate::Queued},
        {"the same release again", key("key_up", "ShiftLeft", "Shift"), InputFate::Dropped},
        {"a release by code alone", key("key_up", "ShiftLeft", "X"), InputFate::Dropped},
        {"the release of a button down", pointer("pointer_up", 1), InputFate::Queued},
        {"the same button again", pointer("pointer_up", 1), InputFate::Dropped},
        {"release all", releaseAll(), InputFate::Queued},
        {"release all again", releaseAll(), InputFate::Dropped},
        {"release all once more", releaseAll(), InputFate::Dropped},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(add(c.event), c.fate) << c.name;
        EXPECT_FALSE(last->cut) << c.name;
    }
    EXPECT_EQ(queue.size(), 35u);
    // A press that waits after a release_all makes the next one needed again.
    ASSERT_EQ(add(key("key_down", "KeyA")), InputFate::Dropped);  // the queue is full: cut
    clock.advance(2s);
    queue.clear();
    ASSERT_EQ(add(key("key_down", "KeyA")), InputFate::Queued);
    ASSERT_EQ(add(releaseAll()), InputFate::Queued);
    ASSERT_EQ(add(key("key_down", "KeyB")), InputFate::Queued);
    fill(29);
    EXPECT_EQ(add(releaseAll()), InputFate::Queued);
    EXPECT_EQ(add(releaseAll()), InputFate::Dropped);
    EXPECT_EQ(add(key("key_up", "KeyB")), InputFate::Dropped);  // the waiting release_all covers it
    const std::vector<std::string> sent = drain();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "release_all"), 2);
    EXPECT_TRUE(queue.delivered().empty());
}

TEST_F(Queue, AfterACutKeysKeepBeingDroppedUntilAQuietSecond) {
    fill(32);
    ASSERT_EQ(add(key("key_down", "KeyA")), InputFate::Dropped);
    drain();
    // The queue is empty, but the cut goes on while key events keep coming.
    clock.advance(900ms);
    EXPECT_EQ(add(key("key_down", "KeyB")), InputFate::Dropped);
    EXPECT_TRUE(last->cut);
    clock.advance(900ms);
    EXPECT_EQ(add(key("key_down", "KeyC")), InputFate::Dropped);
    // Pointer events pass during a cut.
    EXPECT_EQ(add(pointer("pointer_move")), InputFate::Queued);
    clock.advance(1000ms);
    EXPECT_FALSE(queue.cuttingKeys());
    EXPECT_EQ(add(key("key_down", "KeyD")), InputFate::Queued);
}

TEST_F(Queue, TheReleaseOfADroppedPressIsDroppedAlsoAfterTheQueueDrained) {
    fill(32);
    ASSERT_EQ(add(pointer("pointer_down", 0)), InputFate::Dropped);
    drain();
    EXPECT_EQ(add(pointer("pointer_up", 0)), InputFate::Dropped);
    EXPECT_TRUE(queue.withheld().empty());
    // The next release of that button has no withheld press to match and is queued as usual.
    EXPECT_EQ(add(pointer("pointer_up", 0)), InputFate::Queued);
}

TEST_F(Queue, NeededReleasesAreNeverDroppedForLength) {
    ASSERT_EQ(add(key("key_down", "ShiftLeft", "Shift")), InputFate::Queued);
    ASSERT_EQ(add(pointer("pointer_down", 2)), InputFate::Queued);
    ASSERT_TRUE(take());  // Shift reaches the helper
    fill(31);
    ASSERT_EQ(queue.size(), 32u);
    ASSERT_EQ(add(key("key_down", "KeyA")), InputFate::Dropped);             // starts a cut
    EXPECT_EQ(add(key("key_up", "ShiftLeft", "Shift")), InputFate::Queued);  // delivered press
    EXPECT_EQ(add(pointer("pointer_up", 2)), InputFate::Queued);             // press still waits
    EXPECT_EQ(add(releaseAll()), InputFate::Queued);
    EXPECT_EQ(add(pointer("pointer_up", 1)), InputFate::Dropped);  // nothing to release
}

TEST_F(Queue, ABurstOfFastKeysMayGrowTheQueueUntilItDrainsBelowThirtyTwo) {
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(add(key(i % 2 == 0 ? "key_down" : "key_up", "KeyA")), InputFate::Queued) << i;
        clock.advance(5ms);
    }
    EXPECT_TRUE(queue.bursting());
    EXPECT_EQ(add(pointer("pointer_move")), InputFate::Queued);  // anything may join a burst
    for (int i = 0; i < 10; ++i) {
        take();
    }
    EXPECT_FALSE(queue.bursting());  // 31 left
    fill(1);
    clock.advance(1s);
    EXPECT_EQ(add(key("key_down", "KeyB")), InputFate::Dropped);  // slow again: the backlog rule holds
}

// While the helper held a character back on purpose (it waits for a keycode to rest), the keys
// typed meanwhile filled the backlog: the rest of a line in another alphabet was dropped as if
// the host could not keep up.
TEST_F(Queue, KeysTypedWhileTheHelperHoldsOnPurposeWaitTheirTurn) {
    ASSERT_EQ(add(key("key_down", "KeyA")), InputFate::Queued);
    ASSERT_TRUE(take());  // the one the helper holds
    queue.helperHolds(3s);
    for (int i = 0; i < 100; ++i) {  // a key event every 30 ms through the hold
        ASSERT_EQ(add(key(i % 2 == 0 ? "key_up" : "key_down", "KeyA")), InputFate::Queued) << i;
        clock.advance(30ms);
    }
    EXPECT_FALSE(queue.cuttingKeys());
    // The hold is over; typing that goes on while the queue drains still waits its turn.
    clock.advance(2s);
    EXPECT_EQ(add(key("key_up", "KeyA")), InputFate::Queued);
    EXPECT_EQ(add(key("key_down", "KeyB")), InputFate::Queued);
    EXPECT_EQ(drain().size(), 102u);
    // Drained, a helper that does not keep up meets the backlog again.
    fill(32);
    EXPECT_EQ(add(key("key_down", "KeyC")), InputFate::Dropped);
}

TEST_F(Queue, ThirtyTwoKeysOverAQuarterSecondAreNoBurst) {
    for (int i = 0; i < 32; ++i) {
        ASSERT_EQ(add(key(i % 2 == 0 ? "key_down" : "key_up", "KeyA")), InputFate::Queued);
        clock.advance(8ms);
    }
    clock.advance(2ms);  // the 33rd arrives 250 ms after the oldest of the last 32
    EXPECT_EQ(add(key("key_down", "KeyB")), InputFate::Dropped);
    EXPECT_FALSE(queue.bursting());
}

TEST_F(Queue, APauseHoldsPressesAndLetsNeededReleasesThrough) {
    ASSERT_EQ(add(key("key_down", "KeyA")), InputFate::Queued);
    ASSERT_TRUE(take());
    ASSERT_EQ(add(key("key_down", "KeyB")), InputFate::Queued);
    ASSERT_EQ(add(key("key_up", "KeyA")), InputFate::Queued);
    queue.pause();
    EXPECT_EQ(queue.size(), 1u);  // KeyB was held back, the release of KeyA stays
    EXPECT_EQ(add(key("key_down", "KeyC"), true), InputFate::Held);
    EXPECT_TRUE(last->held);
    EXPECT_EQ(add(key("key_up", "KeyC"), true), InputFate::Dropped);
    EXPECT_EQ(add(key("key_up", "KeyB"), true), InputFate::Dropped);
    EXPECT_EQ(add(pointer("pointer_move"), true), InputFate::Held);
    auto release = take(true);
    ASSERT_TRUE(release);
    EXPECT_EQ(release->event["code"], "KeyA");
    EXPECT_EQ(add(releaseAll(), true), InputFate::Queued);
    EXPECT_EQ(drain(), std::vector<std::string>{"release_all"});
    EXPECT_TRUE(queue.delivered().empty());
    EXPECT_TRUE(queue.withheld().empty());
}

TEST_F(Queue, TakingWhilePausedHoldsWhatWasQueuedBefore) {
    ASSERT_EQ(add(key("key_down", "KeyA")), InputFate::Queued);
    const auto press = last;
    EXPECT_FALSE(take(true));
    EXPECT_TRUE(press->held);
    EXPECT_TRUE(press->completed());
    EXPECT_EQ(add(key("key_up", "KeyA")), InputFate::Dropped);
}

TEST_F(Queue, InputsThatAreNoLongerCurrentAreSkipped) {
    gate.grant(1, true);
    auto isCurrent = [this](const QueuedInput& input) {
        return input.sessionId == QStringLiteral("s") && gate.open() && gate.generation() == input.generation;
    };
    auto before = make(key("key_down", "KeyA"), gate.generation());
    queue.add(before, false);
    gate.grant(1, false);
    gate.grant(1, true);
    auto after = make(key("key_down", "KeyB"), gate.generation());
    queue.add(after, false);
    EXPECT_EQ(queue.take(isCurrent, false), after);
    EXPECT_TRUE(before->completed());
    EXPECT_FALSE(queue.delivered().holds(key("key_up", "KeyA")));
}

TEST_F(Queue, ClearCompletesEverythingAndForgetsTheCut) {
    fill(32);
    add(key("key_down", "KeyA"));
    auto waiting = queue.take([](const QueuedInput&) { return false; }, false);
    EXPECT_FALSE(waiting);
    fill(3);
    const auto pending = last;
    queue.clear();
    EXPECT_TRUE(pending->completed());
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_FALSE(queue.cuttingKeys());
}

TEST_F(Queue, LateReleasesOfAnOlderEpochPassOnlyForPressesStillDown) {
    gate.grant(1, true);
    ASSERT_EQ(add(key("key_down", "KeyA")), InputFate::Queued);
    ASSERT_TRUE(take());
    ASSERT_EQ(add(pointer("pointer_down", 0)), InputFate::Queued);  // waits
    gate.grant(2, true);
    EXPECT_TRUE(corvane::isLateRelease(gate, queue, 1, key("key_up", "KeyA")));
    EXPECT_TRUE(corvane::isLateRelease(gate, queue, 1, pointer("pointer_up", 0)));
    EXPECT_FALSE(corvane::isLateRelease(gate, queue, 1, key("key_down", "KeyA")));
    EXPECT_FALSE(corvane::isLateRelease(gate, queue, 1, key("key_up", "KeyB")));
    EXPECT_FALSE(corvane::isLateRelease(gate, queue, 2, key("key_up", "KeyA")));  // not older
    EXPECT_FALSE(corvane::isLateRelease(gate, queue, 3, key("key_up", "KeyA")));
    gate.grant(2, false);
    EXPECT_FALSE(corvane::isLateRelease(gate, queue, 1, key("key_up", "KeyA")));
}

// ---- held input -------------------------------------------------------------------------------

TEST(HeldInput, KeysMatchByCodeWhenTheKeyTextChanged) {
    corvane::HeldInput held;
    held.press(key("key_down", "Digit1", "!"));
    EXPECT_TRUE(held.holds(key("key_up", "Digit1", "1")));
    held.press(key("key_down", "Unidentified", "é"));
    EXPECT_FALSE(held.holds(key("key_up", "Unidentified", "e")));
    EXPECT_TRUE(held.release(key("key_up", "Unidentified", "é")));
    held.press(key("key_down", "", "x"));
    EXPECT_FALSE(held.release(key("key_up", "", "y")));
    EXPECT_TRUE(held.release(key("key_up", "Digit1", "1")));
    EXPECT_FALSE(held.release(key("key_up", "Digit1", "1")));
}

TEST(HeldInput, RemembersAtMostSixtyFourKeys) {
    corvane::HeldInput held;
    for (int i = 0; i < 65; ++i) {
        held.press(key("key_down", ("K" + std::to_string(i)).c_str()));
    }
    EXPECT_TRUE(held.holds(key("key_up", "K63")));
    EXPECT_FALSE(held.holds(key("key_up", "K64")));
}

TEST_F(Queue, ASixtyFifthHeldKeyIsStillSentButNotRemembered) {
    for (int i = 0; i < 65; ++i) {
        ASSERT_EQ(add(key("key_down", ("K" + std::to_string(i)).c_str())), InputFate::Queued);
        ASSERT_TRUE(take());
    }
    EXPECT_FALSE(queue.delivered().holds(key("key_up", "K64")));
}

// ---- blocked input ------------------------------------------------------------------------------

TEST(BlockedInput, HelperAnswersMapToReasons) {
    struct Case {
        const char* result;
        std::optional<QString> reason;
    };
    for (const Case& c : {
             Case{R"({})", std::nullopt},
             Case{R"({"applied":false,"ignored":"unsupported_key"})", std::nullopt},
             Case{R"({"applied":false,"blocked":null})", std::nullopt},
             Case{R"({"applied":0,"blocked":"secure_desktop"})", std::nullopt},
             Case{R"({"applied":false,"blocked":"secure_desktop"})", QStringLiteral("host_secure_desktop")},
             Case{R"({"applied":false,"blocked":"elevated_window"})", QStringLiteral("host_elevated_window")},
             Case{R"({"applied":false,"blocked":"secure_input"})", QStringLiteral("host_secure_input")},
             Case{R"({"applied":false,"blocked":"host_app_window"})", QStringLiteral("host_app_window")},
             Case{R"({"applied":false,"blocked":"something_new"})", QStringLiteral("host_app_window")},
         }) {
        EXPECT_EQ(corvane::blockedReasonFor(parse(c.result)), c.reason) << c.result;
    }
    EXPECT_EQ(corvane::inputBlockedText(QStringLiteral("host_busy")),
              QStringLiteral("The host couldn't keep up, so the rest of your typing was dropped."));
    EXPECT_FALSE(corvane::inputBlockedText(QStringLiteral("host_sleeping")));
    EXPECT_EQ(corvane::inputBlockedMessage(QStringLiteral("host_busy")).dump(),
              R"({"v":1,"type":"input.blocked","reason":"host_busy"})");
}

TEST(BlockedInput, EachReasonIsSentAtMostOncePerThreeSeconds) {
    const corvane::testing::CoreApplication app{"host_input_test"};
    ManualClock clock;
    std::vector<QString> sent;
    int changes = 0;
    corvane::BlockedInputReporter reporter(
        clock, [&](const QString& reason) { sent.push_back(reason); }, [&] { ++changes; });
    reporter.report(QStringLiteral("host_busy"));
    clock.advance(2999ms);
    reporter.report(QStringLiteral("host_busy"));
    reporter.report(QStringLiteral("host_confirming"));
    clock.advance(1ms);
    reporter.report(QStringLiteral("host_busy"));
    EXPECT_EQ(sent, (std::vector<QString>{QStringLiteral("host_busy"), QStringLiteral("host_confirming"),
                                          QStringLiteral("host_busy")}));
    EXPECT_EQ(changes, 0);
}

TEST(BlockedInput, TheAppWindowNoteLastsFiveSecondsFromTheLastBlock) {
    const corvane::testing::CoreApplication app{"host_input_test"};
    ManualClock clock;
    std::vector<QString> sent;
    int changes = 0;
    corvane::BlockedInputReporter reporter(
        clock, [&](const QString& reason) { sent.push_back(reason); }, [&] { ++changes; });
    reporter.report(QStringLiteral("host_app_window"));
    clock.advance(2s);
    reporter.report(QStringLiteral("host_app_window"));
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(changes, 2);
    clock.advance(4999ms);
    EXPECT_TRUE(reporter.appWindowBlockedRecently());
    clock.advance(1ms);
    EXPECT_FALSE(reporter.appWindowBlockedRecently());
    reporter.report(QStringLiteral("host_app_window"));
    reporter.forgetAppWindow();
    EXPECT_FALSE(reporter.appWindowBlockedRecently());
}

}  // namespace
