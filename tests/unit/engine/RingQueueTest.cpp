#include "engine/base/RingQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<int> Contents(const eng::RingQueue<int>& queue) {
    std::vector<int> out;
    for (int v : queue)
        out.push_back(v);
    return out;
}

}  // namespace

// Pushes and pops that wrap round the block, and a growth while wrapped, keep first-in-first-out order.
TEST(RingQueueTest, KeepsItsOrderAcrossTheWrapAndAGrowth) {
    eng::RingQueue<int> queue;
    int next = 0, expected = 0;
    for (int i = 0; i < 6; ++i)
        queue.push_back(next++);
    for (int round = 0; round < 20; ++round) {
        queue.push_back(next++);
        ASSERT_EQ(queue.front(), expected++);
        queue.pop_front();
    }
    size_t room = queue.capacity();
    EXPECT_EQ(room, 8u) << "a steady six never needs more than the first block";
    for (int i = 0; i < 5; ++i)
        queue.emplace_back(next++);  // grows while its head is mid-block
    EXPECT_GT(queue.capacity(), room);
    std::vector<int> want;
    for (int v = expected; v < next; ++v)
        want.push_back(v);
    EXPECT_EQ(Contents(queue), want);
    EXPECT_EQ(queue.size(), want.size());
    while (!queue.empty()) {
        EXPECT_EQ(queue.front(), expected++);
        queue.pop_front();
    }
    EXPECT_EQ(expected, next);
}

// A popped slot lets go of what it held: the queue keeps no handed-out object alive.
TEST(RingQueueTest, APoppedSlotLetsGoOfItsValue) {
    eng::RingQueue<std::shared_ptr<int>> queue;
    auto value = std::make_shared<int>(7);
    std::weak_ptr<int> watch = value;
    queue.push_back(std::move(value));
    queue.pop_front();
    EXPECT_TRUE(watch.expired());
}
