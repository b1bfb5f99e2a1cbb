// The inactivity limit: the tracker's warnings and end, the host's watch over a session (warning,
// clearing, keeps, changes of the limit) and the controller's standing warning.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "inactivity/inactivity_tracker.h"
#include "inactivity/inactivity_watch.h"

using namespace corvane;
using namespace std::chrono_literals;
using J = nlohmann::ordered_json;

TEST(InactivityRules, OnlyTheOfferedLimitsAreChoices) {
    for (int minutes : {0, 5, 10, 15, 30, 60}) {
        EXPECT_TRUE(inactivityChoice(minutes)) << minutes;
    }
    for (int minutes : {-5, 1, 7, 20, 45, 120}) {
        EXPECT_FALSE(inactivityChoice(minutes)) << minutes;
    }
}

TEST(InactivityRules, TheTrackerWarnsInTheLastMinuteAndEndsAtTheDeadline) {
    struct Case {
        milliseconds at;
        InactivityStep step;
        int secondsLeft;
    };
    const Case cases[] = {
        {0ms, InactivityStep::None, 300},
        {3min + 59999ms, InactivityStep::None, 61},
        {4min, InactivityStep::Warn, 60},
        {4min + 1ms, InactivityStep::Warn, 60},  // rounded up
        {4min + 40s, InactivityStep::Warn, 20},  // a late timer warns with what is left
        {5min - 1ms, InactivityStep::Warn, 1},
        {5min, InactivityStep::End, 0},  // at the deadline: end, no warning first
        {6min, InactivityStep::End, 0},
    };
    for (const Case& c : cases) {
        const InactivityTracker tracker(5, 0ms);
        EXPECT_EQ(tracker.step(c.at), c.step) << c.at.count();
        EXPECT_EQ(tracker.secondsLeft(c.at), c.secondsLeft) << c.at.count();
    }
    EXPECT_EQ(InactivityTracker(0, 0ms).step(1h), InactivityStep::None);
    EXPECT_EQ(inactivityStepText(InactivityStep::Warn), "InactivityStep.warn");
    EXPECT_EQ(inactivityWarningText(42), "Ending in 42 s — no activity");
}

TEST(InactivityRules, ActivityMovesTheDeadlineAndClearsAWarning) {
    InactivityTracker tracker(5, 0ms);
    EXPECT_EQ(tracker.nextCheck(), 4min);
    tracker.markWarned();
    EXPECT_EQ(tracker.nextCheck(), 5min);
    EXPECT_TRUE(tracker.activity(4min + 30s));
    EXPECT_FALSE(tracker.warned());
    EXPECT_EQ(tracker.deadline(), 9min + 30s);
    EXPECT_EQ(tracker.nextCheck(), 8min + 30s);
    // Time never runs back.
    EXPECT_FALSE(tracker.activity(1min));
    EXPECT_EQ(tracker.deadline(), 9min + 30s);
}

TEST(InactivityRules, OnlyAWarningOfOneToSixtySecondsStands) {
    struct Case {
        J seconds;
        std::optional<int> read;
    };
    const Case cases[] = {{1, 1},
                          {60, 60},
                          {0, std::nullopt},
                          {61, std::nullopt},
                          {-1, std::nullopt},
                          {"30", std::nullopt},
                          {30.5, std::nullopt},
                          {nullptr, std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(warningSeconds({{"v", 1}, {"seconds", c.seconds}}), c.read) << c.seconds.dump();
    }
    EXPECT_EQ(warningSeconds({{"v", 1}}), std::nullopt);
}

TEST(InactivityRules, SendingChatOrClipboardCountsAsActivity) {
    for (const char* type : {"chat", "clipboard", "clipboard.request"}) {
        EXPECT_TRUE(sentMessageIsActivity(type)) << type;
    }
    for (const char* type : {"heartbeat", "input", "clipboard.unavailable", "inactivity.keep", ""}) {
        EXPECT_FALSE(sentMessageIsActivity(type)) << type;
    }
}

namespace {

class InactivityWatchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "inactivity_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QCoreApplication(argc, argv);
        }
    }

    std::vector<std::string> types() const {
        std::vector<std::string> list;
        for (const J& message : sent) {
            list.push_back(message["type"]);
        }
        return list;
    }

    ManualClock clock;
    bool hosting = true;
    bool live = true;
    bool authorised = true;
    std::vector<J> sent;
    int ends = 0;
    InactivityWatch watch{clock, 1min,
                          InactivityPort{
                              .hostingLive = [this] { return hosting && live && authorised; },
                              .live = [this] { return live; },
                              .hosting = [this] { return hosting; },
                              .send = [this](const J& message) { sent.push_back(message); },
                              .endSession = [this] { ++ends; },
                              .changed = [] {},
                          }};

    // The clock moves on and the watch looks.
    void at(milliseconds since, milliseconds start = 0ms) {
        clock.advance(start + since - clock.now());
        watch.check();
    }
};

}  // namespace

TEST_F(InactivityWatchTest, AnIdleSessionIsWarnedAtFourMinutesAndEndedAtFive) {
    watch.setMinutes(5);
    EXPECT_TRUE(watch.counting());
    at(3min);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(watch.endsAt(), std::nullopt);
    at(4min);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], J({{"v", 1}, {"type", "inactivity.warning"}, {"seconds", 60}}));
    EXPECT_EQ(watch.endsAt(), 5min);
    at(4min + 59s);
    EXPECT_EQ(ends, 0);
    at(5min);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(watch.counting());
    at(6min);
    EXPECT_EQ(ends, 1);
}

TEST_F(InactivityWatchTest, ActivityDuringTheWarningClearsItAndTheNextComesFourMinutesLater) {
    watch.setMinutes(5);
    at(4min);
    clock.advance(30s);
    watch.noteActivity();
    EXPECT_EQ(types(), (std::vector<std::string>{"inactivity.warning", "inactivity.cleared"}));
    EXPECT_EQ(watch.endsAt(), std::nullopt);
    at(8min + 29s);
    EXPECT_EQ(sent.size(), 2u);
    at(8min + 30s);
    EXPECT_EQ(sent.size(), 3u);
    // Activity without a standing warning sends nothing.
    clock.advance(1s);
    watch.noteActivity();
    watch.noteActivity();
    EXPECT_EQ(sent.size(), 4u);  // the one clear of the standing warning
}

TEST_F(InactivityWatchTest, ALateLookWarnsWithWhatIsLeftOrEndsWithoutWarning) {
    watch.setMinutes(5);
    at(4min + 40s);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["seconds"], 20);

    sent.clear();
    watch.sessionEnded();
    watch.start();
    const milliseconds start = clock.now();
    at(6min, start);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(ends, 1);
}

TEST_F(InactivityWatchTest, KeepsCountOncePerSecondAndOnlyFromAnAuthorisedSession) {
    watch.setMinutes(5);
    at(4min);
    for (int i = 0; i < 10; ++i) {
        watch.receiveKeep();
        clock.advance(50ms);
    }
    EXPECT_EQ(types(), (std::vector<std::string>{"inactivity.warning", "inactivity.cleared"}));
    // The keeps within the second did not move the deadline past the first one's.
    at(8min + 1ms);
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_EQ(watch.endsAt(), 9min);

    authorised = false;
    clock.advance(2s);
    watch.receiveKeep();
    EXPECT_EQ(sent.size(), 3u);
}

TEST_F(InactivityWatchTest, ChangingTheLimitRestartsTheCountFromNow) {
    watch.setMinutes(30);
    clock.advance(20min);
    watch.setMinutes(5);
    at(20min + 3min + 59s);
    EXPECT_TRUE(sent.empty());
    at(24min);
    EXPECT_EQ(types(), std::vector<std::string>{"inactivity.warning"});

    // Off during a warning: cleared on both sides, nothing more.
    watch.setMinutes(0);
    EXPECT_EQ(types(), (std::vector<std::string>{"inactivity.warning", "inactivity.cleared"}));
    EXPECT_FALSE(watch.counting());
    EXPECT_EQ(watch.endsAt(), std::nullopt);

    EXPECT_THROW(
        {
            try {
                watch.setMinutes(7);
            } catch (const ArgumentError& e) {
                EXPECT_EQ(e.name, "minutes");
                EXPECT_STREQ(e.what(), "Not a choice");
                throw;
            }
        },
        ArgumentError);
    EXPECT_EQ(watch.minutes(), 0);
    watch.loadMinutes(20);
    EXPECT_EQ(watch.minutes(), 0);
    watch.loadMinutes(15);
    EXPECT_EQ(watch.minutes(), 15);
    EXPECT_FALSE(watch.counting());  // a stored limit waits for the next session
}

TEST_F(InactivityWatchTest, NothingCountsOutsideAnAuthorisedLiveHostedSession) {
    authorised = false;
    watch.setMinutes(5);
    EXPECT_FALSE(watch.counting());
    authorised = true;
    live = false;
    watch.start();
    EXPECT_FALSE(watch.counting());
    live = true;
    watch.start();
    EXPECT_TRUE(watch.counting());
}

TEST_F(InactivityWatchTest, TheControllerShowsTheHostsWarningUntilClearedOrKept) {
    hosting = false;
    watch.receiveWarning({{"v", 1}, {"type", "inactivity.warning"}, {"seconds", 0}});
    watch.receiveWarning({{"v", 1}, {"type", "inactivity.warning"}, {"seconds", "30"}});
    EXPECT_EQ(watch.endsAt(), std::nullopt);
    // Keeping without a standing warning sends nothing.
    watch.keep();
    EXPECT_TRUE(sent.empty());

    watch.receiveWarning({{"v", 1}, {"type", "inactivity.warning"}, {"seconds", 45}});
    EXPECT_EQ(watch.endsAt(), clock.now() + 45s);
    watch.receiveCleared();
    EXPECT_EQ(watch.endsAt(), std::nullopt);

    watch.receiveWarning({{"v", 1}, {"type", "inactivity.warning"}, {"seconds", 45}});
    watch.keep();
    EXPECT_EQ(types(), std::vector<std::string>{"inactivity.keep"});
    EXPECT_EQ(watch.endsAt(), std::nullopt);

    watch.receiveWarning({{"v", 1}, {"type", "inactivity.warning"}, {"seconds", 45}});
    watch.sessionEnded();
    EXPECT_EQ(watch.endsAt(), std::nullopt);
    // A pending session takes no warning.
    live = false;
    watch.receiveWarning({{"v", 1}, {"type", "inactivity.warning"}, {"seconds", 45}});
    EXPECT_EQ(watch.endsAt(), std::nullopt);
}

TEST_F(InactivityWatchTest, TheTimerLooksWhenTheWarningIsDue) {
    InactivityWatch quick(SteadyClock::instance(), 20ms,
                          InactivityPort{
                              .hostingLive = [] { return true; },
                              .live = [] { return true; },
                              .hosting = [] { return true; },
                              .send = [this](const J& message) { sent.push_back(message); },
                              .endSession = [this] { ++ends; },
                              .changed = [] {},
                          });
    quick.setMinutes(5);
    QElapsedTimer waited;
    waited.start();
    while (ends == 0 && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    EXPECT_EQ(types(), std::vector<std::string>{"inactivity.warning"});
    EXPECT_EQ(ends, 1);
}
