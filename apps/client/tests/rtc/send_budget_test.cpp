// What a data channel still takes for its partner, and when a partner counts as no longer reading.
#include <gtest/gtest.h>

#include "rtc/send_budget.h"

using corvane::rtc::SendBudget;
using std::chrono::milliseconds;

TEST(SendBudget, AMessageGoesOnlyWhileItFitsUnderTheCeiling) {
    struct Case {
        quint64 buffered;
        quint64 size;
        bool goes;
    };
    const Case cases[] = {
        {0, 100, true},
        {900, 100, true},  // exactly at the ceiling
        {901, 100, false},
        {1000, 0, true},
        {1000, 1, false},
        {0, 1001, false},                // larger than the ceiling on its own
        {~quint64(0) - 10, 100, false},  // no wrap-around
    };
    for (const Case& c : cases) {
        SendBudget budget(1000, milliseconds(10000));
        EXPECT_EQ(budget.admit(c.buffered, c.size, milliseconds(0)), c.goes) << c.buffered << " + " << c.size;
        EXPECT_EQ(budget.patienceEndsAt().has_value(), !c.goes);
    }
}

// The patience starts at the first refusal, later refusals do not move it, and a drain resets it.
TEST(SendBudget, APartnerThatReadsNothingForThePatienceHasStalled) {
    SendBudget budget(1000, milliseconds(10000));
    EXPECT_FALSE(budget.stalled(milliseconds(50000)));
    EXPECT_FALSE(budget.admit(1000, 10, milliseconds(1000)));
    EXPECT_FALSE(budget.admit(1000, 10, milliseconds(5000)));
    EXPECT_EQ(budget.patienceEndsAt(), milliseconds(11000));
    EXPECT_FALSE(budget.stalled(milliseconds(10999)));
    EXPECT_TRUE(budget.stalled(milliseconds(11000)));

    budget.drained();
    EXPECT_FALSE(budget.stalled(milliseconds(11000)));
    EXPECT_TRUE(budget.admit(0, 10, milliseconds(12000)));
    EXPECT_FALSE(budget.patienceEndsAt());
    EXPECT_FALSE(budget.admit(995, 10, milliseconds(13000)));
    EXPECT_EQ(budget.patienceEndsAt(), milliseconds(23000));
}
