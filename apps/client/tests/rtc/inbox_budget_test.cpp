// What a data channel keeps of its partner's messages until the event loop takes them.
#include <gtest/gtest.h>

#include <vector>

#include "rtc/inbox_budget.h"

using corvane::rtc::InboxBudget;
using Verdict = InboxBudget::Verdict;

namespace {

// A step: a message arrives (offer) or a kept one is delivered (release).
struct BudgetStep {
    enum { Offer, Release } what;
    quint64 size;
    Verdict expected = Verdict::Keep;
};

}  // namespace

// A budget of 1000 bytes and 3 messages.
TEST(InboxBudget, KeepsMessagesWithinBothBoundsAndDropsEverythingAfterTheFirstOverflow) {
    struct Case {
        const char* name;
        std::vector<BudgetStep> steps;
    };
    const Case cases[] = {
        {"up to the byte bound", {{BudgetStep::Offer, 600}, {BudgetStep::Offer, 400}}},
        {"past the byte bound",
         {{BudgetStep::Offer, 600},
          {BudgetStep::Offer, 401, Verdict::DropAndReport},
          {BudgetStep::Offer, 1, Verdict::Drop}}},
        {"a message larger than the bound on its own", {{BudgetStep::Offer, 1001, Verdict::DropAndReport}}},
        {"empty messages still count",
         {{BudgetStep::Offer, 0},
          {BudgetStep::Offer, 0},
          {BudgetStep::Offer, 0},
          {BudgetStep::Offer, 0, Verdict::DropAndReport}}},
        {"delivered messages make room",
         {{BudgetStep::Offer, 600},
          {BudgetStep::Offer, 300},
          {BudgetStep::Release, 600},
          {BudgetStep::Offer, 700},
          {BudgetStep::Release, 300},
          {BudgetStep::Release, 700},
          {BudgetStep::Offer, 1000}}},
        {"a delivered message frees a count",
         {{BudgetStep::Offer, 1},
          {BudgetStep::Offer, 1},
          {BudgetStep::Offer, 1},
          {BudgetStep::Release, 1},
          {BudgetStep::Offer, 1}}},
        {"after an overflow nothing is kept, even with room again",
         {{BudgetStep::Offer, 900},
          {BudgetStep::Offer, 200, Verdict::DropAndReport},
          {BudgetStep::Release, 900},
          {BudgetStep::Offer, 10, Verdict::Drop},
          {BudgetStep::Offer, 2000, Verdict::Drop}}},
        {"no wrap-around",
         {{BudgetStep::Offer, 10}, {BudgetStep::Offer, ~quint64(0) - 5, Verdict::DropAndReport}}},
    };
    for (const Case& c : cases) {
        InboxBudget budget(1000, 3);
        int index = 0;
        for (const BudgetStep& step : c.steps) {
            if (step.what == BudgetStep::Offer) {
                EXPECT_EQ(budget.offer(step.size), step.expected) << c.name << ", step " << index;
            } else {
                budget.release(step.size);
            }
            ++index;
        }
    }
}

// The bound leaves room for many of the largest messages a partner sends: a control message whose
// 16 KiB of text is escaped in full, and a files chunk.
TEST(InboxBudget, TheDefaultBoundsHoldManyOfTheLargestLegitimateMessages) {
    constexpr quint64 largestControlMessage = 6 * 16384 + 1024;
    constexpr quint64 filesChunk = 16384;
    InboxBudget control;
    for (int i = 0; i < 32; ++i) {
        ASSERT_EQ(control.offer(largestControlMessage), Verdict::Keep) << i;
    }
    InboxBudget files;
    for (int i = 0; i < 128; ++i) {
        ASSERT_EQ(files.offer(filesChunk), Verdict::Keep) << i;
    }
}
