// BoundedQueue: capacity, waiting for room, and what each side sees when the other closes.
#include "ipc/bounded_queue.h"

#include <gtest/gtest.h>

#include <future>

namespace corvane::input {
namespace {

using namespace std::chrono_literals;

std::vector<int> numbers(int from, int to) {
    std::vector<int> items;
    for (int i = from; i <= to; ++i) {
        items.push_back(i);
    }
    return items;
}

TEST(BoundedQueue, ProducerWaitsForRoomAndItemsKeepTheirOrder) {
    BoundedQueue<int> queue(4);
    auto items = numbers(1, 10);
    auto producer = std::async(std::launch::async, [&] { return queue.push_all_waiting(items); });
    EXPECT_EQ(producer.wait_for(50ms), std::future_status::timeout) << "ten items do not fit four places";
    std::vector<int> taken;
    while (taken.size() < 10) {
        for (int item : queue.pop_all_for(1s).items) {
            EXPECT_LE(item, 10);
            taken.push_back(item);
        }
    }
    EXPECT_EQ(producer.get(), PushResult::Pushed);
    EXPECT_EQ(taken, numbers(1, 10));
}

TEST(BoundedQueue, TimedPushKeepsWhatDidNotFit) {
    BoundedQueue<int> queue(2);
    auto items = numbers(1, 3);
    EXPECT_EQ(queue.push_all_for(items, 20ms), PushResult::Full);
    EXPECT_EQ(items, std::vector<int>{3});
    EXPECT_EQ(queue.pop_all_for(0ms).items, (std::deque<int>{1, 2}));
}

TEST(BoundedQueue, ConsumerDrainsWhatWasQueuedBeforeTheProducerClosed) {
    BoundedQueue<int> queue(4);
    auto items = numbers(1, 2);
    queue.push_all_waiting(items);
    queue.close_producer();
    const auto first = queue.pop_all_for(1s);
    EXPECT_EQ(first.items, (std::deque<int>{1, 2}));
    EXPECT_FALSE(first.closed);
    EXPECT_TRUE(queue.pop_all_for(1s).closed);
    EXPECT_TRUE(queue.pop_all_waiting().empty());
}

TEST(BoundedQueue, EmptyQueueTimesOutWithoutClosing) {
    BoundedQueue<int> queue(4);
    const auto taken = queue.pop_all_for(10ms);
    EXPECT_TRUE(taken.items.empty());
    EXPECT_FALSE(taken.closed);
}

TEST(BoundedQueue, WaitingProducerLearnsThatTheConsumerHasGone) {
    BoundedQueue<int> queue(1);
    auto items = numbers(1, 3);
    auto producer = std::async(std::launch::async, [&] { return queue.push_all_waiting(items); });
    std::this_thread::sleep_for(20ms);
    queue.close_consumer();
    EXPECT_EQ(producer.get(), PushResult::ConsumerGone);
    auto more = numbers(4, 4);
    EXPECT_EQ(queue.push_all_for(more, 1s), PushResult::ConsumerGone);
}

}  // namespace
}  // namespace corvane::input
