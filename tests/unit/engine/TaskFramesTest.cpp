#include "engine/time/TaskFrames.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/time/Task.h"
#include "engine/time/TaskScheduler.h"

using eng::TaskFrames;

namespace {

eng::Task WaitOnce(int* steps) {
    ++*steps;
    co_await eng::Wait(0);
    ++*steps;
}

}  // namespace

TEST(TaskFramesTest, AFrameGivenBackServesTheNextOfItsSizeStep) {
    const size_t kept = TaskFrames::Kept();
    void* first = TaskFrames::Allocate(100);
    TaskFrames::Free(first, 100);
    EXPECT_EQ(TaskFrames::Kept(), kept + 1);
    // 65 to 128 bytes share a list; a size of another step does not take it.
    void* other = TaskFrames::Allocate(200);
    EXPECT_NE(other, first);
    void* again = TaskFrames::Allocate(65);
    EXPECT_EQ(again, first);
    EXPECT_EQ(TaskFrames::Kept(), kept);
    TaskFrames::Free(again, 65);
    TaskFrames::Free(other, 200);
    EXPECT_EQ(TaskFrames::Kept(), kept + 2);
}

TEST(TaskFramesTest, FramesLargerThanTheLargestStepAreNotKept) {
    const size_t kept = TaskFrames::Kept();
    void* large = TaskFrames::Allocate(TaskFrames::kLargest + 1);
    TaskFrames::Free(large, TaskFrames::kLargest + 1);
    EXPECT_EQ(TaskFrames::Kept(), kept);
}

TEST(TaskFramesTest, ARoutineStartedAgainRunsInTheFrameOfOneThatEnded) {
    eng::TaskScheduler tasks;
    int steps = 0;
    tasks.Start(nullptr, WaitOnce(&steps));
    const size_t kept = TaskFrames::Kept();
    tasks.Clear();  // ends it unfinished: its frame is given back
    EXPECT_EQ(TaskFrames::Kept(), kept + 1);
    tasks.Start(nullptr, WaitOnce(&steps));
    EXPECT_EQ(TaskFrames::Kept(), kept);
    EXPECT_EQ(steps, 2);
    tasks.Clear();
}

// What a thread keeps is its own (the sanitizer's leak check at the tests' exit sees that it is
// freed when the thread ends).
TEST(TaskFramesTest, EachThreadKeepsItsOwnFramesAndFreesThemWhenItEnds) {
    const size_t kept = TaskFrames::Kept();
    size_t keptThere = 0;
    std::thread worker([&keptThere] {
        std::vector<void*> given;
        for (size_t size = 16; size <= TaskFrames::kLargest; size *= 2)
            given.push_back(TaskFrames::Allocate(size));
        size_t size = 16;
        for (void* frame : given) {
            TaskFrames::Free(frame, size);
            size *= 2;
        }
        keptThere = TaskFrames::Kept();
    });
    worker.join();
    EXPECT_EQ(keptThere, 8u);
    EXPECT_EQ(TaskFrames::Kept(), kept);
}
