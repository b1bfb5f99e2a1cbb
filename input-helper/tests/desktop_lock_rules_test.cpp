// How the answers of the desktop's lock sources decide whether another desktop has the input.
#include <gtest/gtest.h>

#include "native/session/lock_answer.h"
#include "native/session/recent_answer.h"

namespace corvane::input {
namespace {

class ScriptedSource : public LockSource {
public:
    explicit ScriptedSource(LockAnswer answer) : answer(std::move(answer)) {}
    LockAnswer read() override {
        ++reads;
        return answer;
    }
    LockAnswer answer;
    int reads = 0;
};

TEST(DesktopLockRules, TheFirstSourceThatIsLockedOrUnreadableDecidesAndLaterOnesAreNotAsked) {
    struct Case {
        std::vector<LockAnswer> answers;
        std::optional<std::string> reason;
        int asked;
    };
    const std::vector<Case> cases{
        {{}, std::nullopt, 0},
        {{LockAnswer::absent(), LockAnswer::absent()}, std::nullopt, 2},
        {{LockAnswer::unlocked(), LockAnswer::absent()}, std::nullopt, 2},
        {{LockAnswer::absent(), LockAnswer::locked("the session is locked"), LockAnswer::unlocked()},
         "the session is locked",
         2},
        {{LockAnswer::unreadable("no reply"), LockAnswer::locked("the session is locked")}, "no reply", 1},
        {{LockAnswer::unlocked(), LockAnswer::unreadable("no reply")}, "no reply", 2},
    };
    for (const Case& c : cases) {
        std::vector<ScriptedSource> sources(c.answers.begin(), c.answers.end());
        std::vector<LockSource*> pointers;
        for (auto& source : sources) {
            pointers.push_back(&source);
        }
        EXPECT_EQ(other_desktop_reason(pointers), c.reason);
        int asked = 0;
        for (const auto& source : sources) {
            asked += source.reads;
        }
        EXPECT_EQ(asked, c.asked) << (c.reason ? *c.reason : "none");
    }
}

TEST(DesktopLockRules, AnAnswerServesTheChecksOfAShortTimeAndIsThenAskedAgain) {
    using namespace std::chrono_literals;
    ScriptedSource source(LockAnswer::unlocked());
    std::chrono::steady_clock::time_point now{};
    RecentAnswer recent(source, 100ms, [&] { return now; });
    EXPECT_EQ(recent.read().kind, LockAnswer::Kind::Unlocked);
    source.answer = LockAnswer::locked("the session is locked");
    now += 99ms;
    EXPECT_EQ(recent.read().kind, LockAnswer::Kind::Unlocked);
    now += 1ms;
    EXPECT_EQ(recent.read().text, "the session is locked");
    EXPECT_EQ(source.reads, 2);
    // A clock that went back does not keep an old answer.
    source.answer = LockAnswer::unlocked();
    now -= 1s;
    EXPECT_EQ(recent.read().kind, LockAnswer::Kind::Unlocked);
    EXPECT_EQ(source.reads, 3);
}

TEST(DesktopLockRules, OnlyAMissingBusServiceOrAnswerCountsAsAbsent) {
    const std::vector<std::pair<const char*, bool>> cases{
        {"org.freedesktop.DBus.Error.FileNotFound", true},
        {"org.freedesktop.DBus.Error.NoServer", true},
        {"org.freedesktop.DBus.Error.ServiceUnknown", true},
        {"org.freedesktop.DBus.Error.NameHasNoOwner", true},
        {"org.freedesktop.DBus.Error.Spawn.ChildExited", true},
        {"org.freedesktop.DBus.Error.UnknownMethod", true},
        {"org.freedesktop.DBus.Error.UnknownProperty", true},
        {"org.freedesktop.login1.NoSessionForPID", true},
        // A service that is there and fails, or does not answer in time: the lock cannot be read.
        {"org.freedesktop.DBus.Error.NoReply", false},
        {"org.freedesktop.DBus.Error.Timeout", false},
        {"org.freedesktop.DBus.Error.AccessDenied", false},
        {"org.freedesktop.DBus.Error.Disconnected", false},
        {"org.freedesktop.DBus.Error.InvalidSignature", false},
        {"org.freedesktop.DBus.Error.Failed", false},
        {"org.freedesktop.DBus.Error.Spawn", false},
        {"", false},
    };
    for (const auto& [name, absent] : cases) {
        EXPECT_EQ(bus_error_means_absent(name), absent) << name;
    }
}

}  // namespace
}  // namespace corvane::input
