/*
 * Checks how freed blocks are kept and lent again, through direct calls, shared objects and
 * coroutine frames. The tests compare Kept() before and after each step, because earlier work on
 * the same thread may have left blocks behind.
 */
#include "engine/base/Recycler.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/base/RecyclingAllocator.h"
#include "engine/time/Task.h"
#include "engine/time/TaskScheduler.h"

using eng::Recycler;

namespace {

// The count goes up once before the wait and once after it, so it shows how far a routine got. The
// caller's int must outlive any resumption.
eng::Task WaitOnce(int* steps) {
    ++*steps;
    co_await eng::Wait(0);
    ++*steps;
}

}  // namespace

TEST(RecyclerTest, AFrameGivenBackServesTheNextOfItsSizeStep) {
    void* first = Recycler::Allocate(100);
    const size_t kept = Recycler::Kept();
    Recycler::Free(first, 100);
    EXPECT_EQ(Recycler::Kept(), kept + 1);
    void* other = Recycler::Allocate(200);  // another step's list does not take it
    EXPECT_NE(other, first);
    void* again = Recycler::Allocate(65);  // 65 to 128 bytes share a list
    EXPECT_EQ(again, first);
    // Freed as 65 though first allocated as 100: the size only has to fall in the same step.
    Recycler::Free(again, 65);
    Recycler::Free(other, 200);
}

TEST(RecyclerTest, ASharedObjectDroppedLeavesItsBlockToTheNextOfItsSize) {
    struct Record {
        explicit Record(int v) : value(v) {}
        int value;
    };
    std::shared_ptr<Record> first = eng::MakeRecycled<Record>(1);
    const Record* block = first.get();
    std::weak_ptr<Record> watch = first;
    // Read after the allocation, which may itself have taken a kept block.
    const size_t kept = Recycler::Kept();
    first.reset();
    EXPECT_TRUE(watch.expired());
    // The object is already destroyed here, but it shares one block with its reference counts, and
    // those must last until the weak reference goes.
    EXPECT_EQ(Recycler::Kept(), kept) << "a weak reference still holds the block";
    watch.reset();
    EXPECT_EQ(Recycler::Kept(), kept + 1);
    std::shared_ptr<Record> next = eng::MakeRecycled<Record>(2);
    EXPECT_EQ(next.get(), block);
    EXPECT_EQ(next->value, 2);
}

TEST(RecyclerTest, FramesLargerThanTheLargestStepAreNotKept) {
    const size_t kept = Recycler::Kept();
    void* large = Recycler::Allocate(Recycler::kLargest + 1);
    Recycler::Free(large, Recycler::kLargest + 1);
    EXPECT_EQ(Recycler::Kept(), kept);
}

TEST(RecyclerTest, ARoutineStartedAgainRunsInTheFrameOfOneThatEnded) {
    eng::TaskScheduler tasks;
    int steps = 0;
    tasks.Start(nullptr, WaitOnce(&steps));
    const size_t kept = Recycler::Kept();
    tasks.Clear();  // ends it unfinished: its frame is given back
    EXPECT_EQ(Recycler::Kept(), kept + 1);
    tasks.Start(nullptr, WaitOnce(&steps));
    // Back to the earlier count: the second start took the frame that Clear gave back.
    EXPECT_EQ(Recycler::Kept(), kept);
    // One step for each start, as neither routine was resumed past its wait.
    EXPECT_EQ(steps, 2);
    tasks.Clear();
}

// What a thread keeps is its own (the sanitizer's leak check at the tests' exit sees that it is
// freed when the thread ends).
TEST(RecyclerTest, EachThreadKeepsItsOwnFramesAndFreesThemWhenItEnds) {
    const size_t kept = Recycler::Kept();
    size_t keptThere = 0;
    std::thread worker([&keptThere] {
        std::vector<void*> given;
        for (size_t size = 16; size <= Recycler::kLargest; size *= 2)
            given.push_back(Recycler::Allocate(size));
        // Sizes are replayed in allocation order, so each frame is freed with the size it was
        // asked for.
        size_t size = 16;
        for (void* frame : given) {
            Recycler::Free(frame, size);
            size *= 2;
        }
        keptThere = Recycler::Kept();
    });
    worker.join();
    // Doubling from 16 gives eight sizes up to 2048, and all were held at once, so none could
    // reuse another's block. Reading the count is sound only after the join.
    EXPECT_EQ(keptThere, 8u);
    EXPECT_EQ(Recycler::Kept(), kept);
}
