// The lock-out arithmetic: per-controller and global windows, pruning, names, entries and the
// stored form.
#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "unattended/lockout.h"

using namespace corvane::unattended;
using J = nlohmann::ordered_json;

namespace {

const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

QDateTime at(double seconds) {
    return kStart.addMSecs(static_cast<qint64>(seconds * 1000));
}

}  // namespace

TEST(Lockout, FiveFailuresWithinTheWindowLockOneController) {
    struct Case {
        const char* what;
        std::vector<double> failures;  // seconds after the start
        bool locked;
    };
    const std::vector<Case> cases{
        {"five within 300 s", {0, 10, 20, 30, 299}, true},
        {"the first is 300 s old at the fifth", {0, 10, 20, 30, 300}, false},
        {"four", {0, 1, 2, 3}, false},
    };
    for (const Case& c : cases) {
        LockoutState state;
        for (const double t : c.failures) {
            state.recordFailure("c", at(t), "Controller");
        }
        const double last = c.failures.back();
        EXPECT_EQ(state.check("c", at(last)).locked, c.locked) << c.what;
        if (c.locked) {
            EXPECT_EQ(state.check("c", at(last)), (LockStatus{true, 900})) << c.what;
            EXPECT_EQ(state.check("c", at(last + 899.8)), (LockStatus{true, 1})) << c.what;
            EXPECT_FALSE(state.check("c", at(last + 900)).locked) << c.what;
            EXPECT_FALSE(state.check("other", at(last)).locked) << c.what;
            // The count starts from zero once the lock ends.
            EXPECT_EQ(state.remaining("c", at(last + 900)), 5) << c.what;
        }
    }
}

TEST(Lockout, TwentyFailuresLockEveryPasswordAndEmptyTheGlobalCount) {
    LockoutState state;
    for (int i = 0; i < 19; ++i) {
        state.recordFailure(QStringLiteral("c%1").arg(i), at(i), "");
    }
    EXPECT_EQ(state.remaining("new", at(19)), 1);
    EXPECT_FALSE(state.check("new", at(19)).locked);
    state.recordFailure("c19", at(19), "");
    EXPECT_EQ(state.check("new", at(19)), (LockStatus{true, 900}));
    EXPECT_EQ(state.check("new", at(19), /*password=*/false), LockStatus{});
    EXPECT_EQ(state.globalLock(at(20)), at(919));
    // The global count was emptied: only the controller's own count limits it now.
    EXPECT_EQ(state.remaining("c0", at(20)), 4);
    EXPECT_EQ(state.remaining("new", at(20)), 5);
    EXPECT_EQ(state.globalLock(at(919)), std::nullopt);
}

TEST(Lockout, RemainingIsTheSmallerCountAndNeverNegative) {
    LockoutState state;
    for (int i = 0; i < 18; ++i) {
        state.recordFailure(QStringLiteral("c%1").arg(i % 9), at(i), "");
    }
    EXPECT_EQ(state.remaining("fresh", at(18)), 2);
    EXPECT_EQ(state.remaining("c0", at(18)), 2);
    // A global failure older than 900 s no longer counts.
    EXPECT_EQ(state.remaining("fresh", at(900.5)), 3);
    LockoutState locked;
    for (int i = 0; i < 5; ++i) {
        locked.recordFailure("c", at(i), "");
    }
    EXPECT_EQ(locked.remaining("c", at(5)), 5);  // locked: its list was removed
    EXPECT_GE(locked.remaining("c", at(5)), 0);
}

TEST(Lockout, SuccessResetsOnlyTheControllersFailures) {
    LockoutState state;
    for (int i = 0; i < 3; ++i) {
        state.recordFailure("c", at(i), "");
    }
    state.recordSuccess("c", at(3));
    EXPECT_EQ(state.remaining("c", at(3)), 5);
    EXPECT_EQ(state.remaining("d", at(3)), 5);
    for (int i = 0; i < 5; ++i) {
        state.recordFailure("d", at(10 + i), "");
    }
    state.recordSuccess("d", at(20));
    EXPECT_TRUE(state.check("d", at(20)).locked);  // a running lock stays
    EXPECT_FALSE(state.isEmpty(at(20)));
    EXPECT_TRUE(state.isEmpty(at(1000)));
}

TEST(Lockout, KeepsAtMost512ControllersDroppingTheFirst) {
    LockoutState state;
    for (int i = 0; i < 513; ++i) {
        state.recordFailure(QStringLiteral("c%1").arg(i), at(0), QStringLiteral("n%1").arg(i));
    }
    const auto entries = state.entries(at(1));
    EXPECT_EQ(entries.size(), 512u);
    EXPECT_TRUE(
        std::none_of(entries.begin(), entries.end(), [](const auto& e) { return e.deviceId == "c0"; }));
    EXPECT_EQ(state.remaining("c0", at(1)), 5);
}

TEST(Lockout, NamesAreCutKeptAndDropped) {
    LockoutState state;
    state.recordFailure("c", at(0), QString(100, 'x'));
    state.recordFailure("c", at(1), "");
    EXPECT_EQ(state.entries(at(2)).front().name, QString(80, 'x'));
    state.recordFailure("c", at(2), "Renamed");
    EXPECT_EQ(state.entries(at(3)).front().name, QStringLiteral("Renamed"));
    EXPECT_TRUE(state.entries(at(400)).empty());
    state.recordFailure("c", at(401), "");
    EXPECT_EQ(state.entries(at(401)).front().name, QString());
}

TEST(Lockout, EntriesPutLocksFirstLatestFirstThenMostFailures) {
    LockoutState state;
    for (int i = 0; i < 5; ++i) {
        state.recordFailure("early-lock", at(i), "A");
    }
    for (int i = 0; i < 5; ++i) {
        state.recordFailure("late-lock", at(10 + i), "B");
    }
    state.recordFailure("one", at(20), "C");
    for (int i = 0; i < 3; ++i) {
        state.recordFailure("three", at(21 + i), "D");
    }
    const auto entries = state.entries(at(30));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], (LockoutEntry{"late-lock", "B", 0, at(914)}));
    EXPECT_EQ(entries[1], (LockoutEntry{"early-lock", "A", 0, at(904)}));
    EXPECT_EQ(entries[2], (LockoutEntry{"three", "D", 3, std::nullopt}));
    EXPECT_EQ(entries[3], (LockoutEntry{"one", "C", 1, std::nullopt}));
}

TEST(Lockout, StoredFormRoundTripsAndRefusesOtherShapes) {
    LockoutState state;
    for (int i = 0; i < 5; ++i) {
        state.recordFailure("locked", at(i), "L");
    }
    state.recordFailure("counting", at(6), "C");
    const J json = state.toJson();
    EXPECT_EQ(json["v"], 1);
    EXPECT_EQ(json["lockedUntil"]["locked"], "2023-11-14T22:28:24.000Z");
    EXPECT_EQ(json["failures"]["counting"], J::array({"2023-11-14T22:13:26.000Z"}));
    EXPECT_EQ(json["globalLockedUntil"], nullptr);
    LockoutState read = LockoutState::fromJson(json);
    EXPECT_EQ(read.toJson(), json);
    EXPECT_EQ(read.check("locked", at(10)), (LockStatus{true, 894}));

    const std::vector<std::pair<const char*, J>> bad{
        {"v", 2},
        {"v", nullptr},
        {"failures", nullptr},
        {"failures", J{{"c", "2023-11-14T22:13:26Z"}}},
        {"failures", J{{"c", {"soon"}}}},
        {"lockedUntil", J::array()},
        {"global", J::object()},
        {"globalLockedUntil", 5},
    };
    for (const auto& [key, value] : bad) {
        J broken = json;
        if (value.is_null() && std::string(key) != "globalLockedUntil") {
            broken.erase(key);
        } else {
            broken[key] = value;
        }
        EXPECT_THROW(LockoutState::fromJson(broken), std::exception) << key << "=" << value.dump();
    }
    J oddNames = json;
    oddNames["names"] = {{"locked", 5}, {"counting", "C"}};
    EXPECT_NO_THROW(LockoutState::fromJson(oddNames));
    oddNames["names"] = "nobody";
    EXPECT_NO_THROW(LockoutState::fromJson(oddNames));
}

TEST(Lockout, FailClosedLocksEveryPasswordFor900Seconds) {
    const LockoutState state = LockoutState::failClosed(at(0));
    EXPECT_EQ(state.check("anyone", at(0)), (LockStatus{true, 900}));
    EXPECT_EQ(state.check("anyone", at(0), false), LockStatus{});
}
