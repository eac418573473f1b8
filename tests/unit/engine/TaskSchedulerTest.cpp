/*
 * Checks when the scheduler starts, resumes and stops coroutine tasks. The routines below append
 * to a log owned by the test, so its size and order show which steps have run. Starting a task
 * runs it to its first wait, and the frames that follow resume it. Tasks belong to the host
 * component, whose state decides whether they go on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"

using eng::Task;
using eng::Wait;

namespace {

struct Host : eng::Component {
    ENG_COMPONENT(Host)
};

// The name is taken by value so the coroutine keeps its own copy across the wait; the log is a
// pointer and must outlive the task.
Task Record(std::vector<std::string>* log, std::string name, float wait) {
    log->push_back(name + ":start");
    co_await Wait(wait);
    log->push_back(name + ":after");
}

Task RecordUnscaled(std::vector<std::string>* log, std::string name, float wait) {
    log->push_back(name + ":start");
    co_await eng::WaitUnscaled(wait);
    log->push_back(name + ":after");
}

// Logs before each wait, so with a wait of 0 the log holds one entry after the start and one more
// per frame.
Task Steps(std::vector<int>* log, int n, float wait) {
    for (int i = 0; i < n; ++i) {
        log->push_back(i);
        co_await Wait(wait);
    }
}

Task StopSelf(eng::Component* host, std::vector<std::string>* log) {
    log->push_back("before");
    // The running step is not cut off here; it goes on to the next co_await and is never resumed.
    host->StopAllTasks();
    co_await Wait(0);
    log->push_back("never");
}

}  // namespace

class TaskSchedulerTest : public EngineFixture {
protected:
    Host* host_ = nullptr;
    void SetUp() override {
        // Must come first, since the scene used below belongs to the base fixture.
        EngineFixture::SetUp();
        host_ = scene->CreateNode("host")->AddComponent<Host>();
    }
};

TEST_F(TaskSchedulerTest, FirstStepRunsInsideTheStartCall) {
    std::vector<std::string> log;
    host_->StartTask(Record(&log, "a", 1));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "a:start");
}

TEST_F(TaskSchedulerTest, ZeroAndNegativeWaitsResumeAtTheNextFramesTaskStep) {
    for (float wait : {0.0f, -1.0f}) {
        std::vector<std::string> log;
        host_->StartTask(Record(&log, "z", wait));
        // An extra step without a new frame must not resume even a wait of 0.
        scene->Tasks().Step();  // the same frame: not yet
        EXPECT_EQ(log.size(), 1u) << wait;
        Frames(1);
        EXPECT_EQ(log.size(), 2u) << wait;
    }
}

TEST_F(TaskSchedulerTest, WaitsCountScaledTime) {
    std::vector<std::string> log;
    host_->StartTask(Record(&log, "w", 0.2f));
    Frames(11);
    EXPECT_EQ(log.size(), 1u);
    Frames(1);  // 12 frames of 1/60 s are 0.2 s
    EXPECT_EQ(log.size(), 2u);

    log.clear();
    eng::Time::timeScale = 2;
    host_->StartTask(Record(&log, "fast", 0.2f));
    // At double speed, 6 frames count as 12/60 s, which is the full 0.2 s.
    Frames(6);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TaskSchedulerTest, WhileTimeStandsStillOnlyUnscaledWaitsPass) {
    std::vector<std::string> log;
    eng::Time::timeScale = 0;
    host_->StartTask(Record(&log, "scaled", 0.2f));
    host_->StartTask(RecordUnscaled(&log, "real", 0.2f));
    Frames(600);
    EXPECT_EQ(log, (std::vector<std::string>{"scaled:start", "real:start", "real:after"}));
    eng::Time::timeScale = 1;  // the scaled wait goes on from where it stood
    Frames(11);
    EXPECT_EQ(log.size(), 3u);
    Frames(1);
    EXPECT_EQ(log.back(), "scaled:after");
}

TEST_F(TaskSchedulerTest, RoutinesResumeInTheOrderTheyWereStarted) {
    std::vector<std::string> log;
    host_->StartTask(Record(&log, "a", 0.1f));
    host_->StartTask(Record(&log, "b", 0.1f));
    log.clear();
    Seconds(0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:after", "b:after"}));
}

TEST_F(TaskSchedulerTest, DeactivatingOrDestroyingTheHostStopsItsRoutines) {
    std::vector<int> log;
    host_->StartTask(Steps(&log, 100, 0));
    Frames(2);
    size_t seen = log.size();
    host_->GetNode()->SetActive(false);
    Frames(3);
    EXPECT_EQ(log.size(), seen);
    host_->GetNode()->SetActive(true);
    Frames(3);
    EXPECT_EQ(log.size(), seen) << "a stopped routine does not come back";

    host_->StartTask(Steps(&log, 100, 0));
    // Read after the start, so it already includes the new routine's first entry.
    seen = log.size();
    host_->GetNode()->Destroy();
    Frames(1);  // the node exists until the end of the frame, so its routine still steps once
    EXPECT_EQ(log.size(), seen + 1);
    Frames(3);
    EXPECT_EQ(log.size(), seen + 1);
    EXPECT_EQ(scene->Tasks().Count(), 0u);
}

TEST_F(TaskSchedulerTest, ARoutineCanStopItselfAndOthersSafely) {
    std::vector<std::string> log;
    std::vector<int> other;
    host_->StartTask(Steps(&other, 100, 0));
    host_->StartTask(StopSelf(host_, &log));
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"before"}));
    // Its one entry comes from its own start; it was stopped before a frame could resume it.
    EXPECT_EQ(other.size(), 1u);
    EXPECT_EQ(scene->Tasks().Count(), 0u);
}

TEST_F(TaskSchedulerTest, StopOneRoutineById) {
    std::vector<int> a, b;
    eng::TaskId ida = host_->StartTask(Steps(&a, 100, 0));
    host_->StartTask(Steps(&b, 100, 0));
    host_->StopTask(ida);
    Frames(2);
    EXPECT_EQ(a.size(), 1u);
    // One entry from the start and two from the frames, while the stopped routine keeps only its
    // first.
    EXPECT_EQ(b.size(), 3u);
}
