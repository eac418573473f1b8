/*
 * Tests the enemy list of a battle: the task that spawns a wave, adding and removing, and the
 * queries that choose targets. The fixture holds the game in a state where nobody walks, so
 * distances stay as placed and a query's result follows from positions, hit points and list order.
 * Spawn tests hand ResumeSpawn a shared queue, run frames and watch the list grow and the task
 * count fall to zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "game/battle/ClassPoolMgr.h"
#include "support/BattleFixture.h"

namespace {

using EnemyPtr = std::shared_ptr<BaseEnemy>;

// Gives -1 when the enemy is not in the list.
int IndexIn(const std::vector<EnemyPtr>& list, const EnemyPtr& e) {
    auto it = std::find(list.begin(), list.end(), e);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

}  // namespace

class EnemyMgrTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        DataSave::_state = GameState::OpenUI;  // nobody walks: positions stay where the test puts them
    }
    // Each entry brings one enemy: a queue of 8 ends as a count of 8 below. The queue is shared,
    // so a test that keeps its pointer can see it run empty.
    EnemyMgr::SpawnQueue QueueOf(int enemies) {
        auto queue = std::make_shared<EnemyMgr::WaveQueue>();
        for (int i = 0; i < enemies; ++i)
            queue->push_back(EnemyWaveData{{1}, 0, 1, 1});
        return queue;
    }
    size_t SpawnTasks() { return scene->Tasks().CountFor(Logic()); }
    // Runs frame by frame and notes the time of every enemy that enters the list.
    std::vector<double> SpawnTimes(float seconds) {
        std::vector<double> times;
        // Enemies already in the list are not timed. New ones are noticed by the growing count, so
        // no enemy may leave the list meanwhile.
        int seen = Mgr().GetCount();
        double end = eng::Time::time + seconds;
        while (eng::Time::time < end) {
            Frames(1);
            for (; seen < Mgr().GetCount(); ++seen)
                times.push_back(eng::Time::time);
        }
        return times;
    }
};

TEST_F(EnemyMgrTest, TheFirstEnemyIsAskedForAtOnceAndTheNextOnesOneOrTwoSecondsApart) {
    double start = eng::Time::time;
    Mgr().ResumeSpawn(QueueOf(3));
    EXPECT_EQ(Mgr().GetCount(), 1) << "the first step runs inside the start";
    EXPECT_EQ(SpawnTasks(), 1u);
    // Six seconds cover the longest case: two gaps of 2 seconds, then up to 2 more until the step
    // that finds the queue empty and ends the task. The first enemy is already there, so two times
    // are expected from three entries.
    std::vector<double> times = SpawnTimes(6);
    ASSERT_EQ(times.size(), 2u);
    double previous = start;
    for (double t : times) {
        double gap = t - previous;
        // The 0.02 allows for a time being read at the end of a whole frame.
        EXPECT_TRUE(std::abs(gap - 1) < 0.02 || std::abs(gap - 2) < 0.02) << gap;
        previous = t;
    }
    EXPECT_EQ(SpawnTasks(), 0u) << "the task ends at its step after the queue ran dry";
}

TEST_F(EnemyMgrTest, APauseEndsTheTaskAtItsNextStepAndAResumeWithinTheWaitLetsItGoOn) {
    auto queue = QueueOf(8);
    Mgr().ResumeSpawn(queue);
    Mgr().PauseSpawn();
    // Longer than the longest wait of 2 seconds, so the task has reached its next step, found the
    // pause and ended without spawning.
    Seconds(2.1f);
    EXPECT_EQ(SpawnTasks(), 0u);
    EXPECT_EQ(Mgr().GetCount(), 1);
    Mgr().ResumeSpawn(queue);
    EXPECT_EQ(SpawnTasks(), 1u) << "after a long pause a new task runs";
    EXPECT_EQ(Mgr().GetCount(), 2);

    Mgr().PauseSpawn();
    Mgr().ResumeSpawn(queue);  // within the wait: the waiting task goes on, no second one starts
    EXPECT_EQ(SpawnTasks(), 1u);
    EXPECT_EQ(Mgr().GetCount(), 2);
    // Six enemies are left, at most 2 seconds apart, which makes 12 seconds, and the closing step
    // may take 2 more.
    Seconds(14.1f);
    EXPECT_EQ(Mgr().GetCount(), 8);
    EXPECT_TRUE(queue->empty());
    EXPECT_EQ(SpawnTasks(), 0u);
}

// A card or a rally pauses and resumes the battle; however often that happens, the enemies keep
// coming one every 1 or 2 seconds.
TEST_F(EnemyMgrTest, RepeatedShortPausesLeaveTheGapsBetweenEnemiesAsTheyWere) {
    auto queue = QueueOf(10);
    double previous = eng::Time::time;
    Mgr().ResumeSpawn(queue);
    std::vector<double> gaps;
    int seen = Mgr().GetCount();
    // Paused for one frame in every sixteen, frame by frame so that each enemy is timed exactly.
    for (int frame = 0; frame < 60 * 30 && !queue->empty(); ++frame) {
        if (frame % 16 == 15) Mgr().PauseSpawn();
        Frames(1);
        // If the task's step falls into the paused frame, the task ends and this resume starts a
        // new one that spawns at once. The wait had run out by then, so the gap is still at least
        // a second.
        if (frame % 16 == 15) Mgr().ResumeSpawn(queue);
        for (; seen < Mgr().GetCount(); ++seen) {
            gaps.push_back(eng::Time::time - previous);
            previous = eng::Time::time;
        }
        EXPECT_LE(SpawnTasks(), 1u);
    }
    // Ten enemies give nine gaps, as the first one came inside ResumeSpawn.
    ASSERT_EQ(gaps.size(), 9u);
    for (double gap : gaps)
        EXPECT_GT(gap, 0.99) << "a resume must not spawn on its own: " << ::testing::PrintToString(gaps);
}

TEST_F(EnemyMgrTest, AddAndRemoveIgnoreWhatIsAbsentOrAlreadyThereAndRemovingRecyclesTheBehaviour) {
    EnemyPtr a = Spawn({0, 900});
    Mgr().AddEnemy(a);
    EXPECT_EQ(Mgr().GetCount(), 1);
    EXPECT_TRUE(Mgr().Contains(a));
    size_t pooled = ClassPoolMgr::Instance().InfantryPool->Count();
    Mgr().Remove(a);
    EXPECT_EQ(Mgr().GetCount(), 0);
    EXPECT_FALSE(Mgr().Contains(a));
    EXPECT_FALSE(Mgr().Contains(nullptr));
    EXPECT_EQ(ClassPoolMgr::Instance().InfantryPool->Count(), pooled + 1);
    // A second removal must not recycle again, or the pool would hold the same behaviour twice.
    Mgr().Remove(a);
    EXPECT_EQ(ClassPoolMgr::Instance().InfantryPool->Count(), pooled + 1);
    EXPECT_TRUE(a->Self()) << "the node is the death step's business";
}

TEST_F(EnemyMgrTest, ResetStopsTheBattlesTasksAndEmptiesBothListsButLeavesTheSpawnFlag) {
    Mgr().ResumeSpawn(QueueOf(5));
    EnemyPtr spawned = Spawn({0, 900});
    Mgr().AddRemoveList(Mgr().GetList()[0]);
    // Clears the flag first, so the check at the end can tell that Reset did not set it again.
    Mgr().PauseSpawn();
    Mgr().Reset();
    EXPECT_EQ(Mgr().GetCount(), 0);
    EXPECT_FALSE(Mgr().Contains(spawned));
    EXPECT_TRUE(Mgr().GetHoldDeletList().empty());
    EXPECT_EQ(SpawnTasks(), 0u);
    EXPECT_FALSE(Mgr().canProceed);
}

TEST_F(EnemyMgrTest, TheForemostEnemyIsTheLowestAndATieGoesToTheLaterEntry) {
    std::vector<EnemyPtr> e;
    for (float y : {300.0f, 100.0f, 100.0f, 250.0f, 400.0f})
        e.push_back(Spawn({0, y}));
    // Both entries at height 100 are lowest, and the later one wins, so an equal height has to
    // replace the pick.
    EXPECT_EQ(Mgr().GetForemostEnemy(), e[2]);
}

// The scan replaces its pick by a lower entry if the pick has hit points left. With the pick at 0
// the entry at 50 cannot take over; with the pick at 10 it does, although its own hit points are
// 0.
TEST_F(EnemyMgrTest, TheForemostTestLooksAtThePicksHitPointsNotTheEntrys) {
    EnemyPtr dying = Spawn({0, 100});
    EnemyPtr lower = Spawn({0, 50});
    dying->SetCurrHp(0);
    EXPECT_EQ(Mgr().GetForemostEnemy(), dying) << "a pick at 0 hit points is kept";
    dying->SetCurrHp(10);
    lower->SetCurrHp(0);
    EXPECT_EQ(Mgr().GetForemostEnemy(), lower);
}

TEST_F(EnemyMgrTest, AVanishedPickIsReportedAndReplacedAndAVanishedEntryPassedOver) {
    EnemyPtr gone = Spawn({0, 10});
    EnemyPtr high = Spawn({0, 200});
    EnemyPtr low = Spawn({0, 100});
    gone->Self()->Destroy();
    Frames(1);
    ASSERT_FALSE(gone->Self());
    // Takes out earlier messages so that the check below sees what this query logs.
    eng::Log::TakeRecent();
    EXPECT_EQ(Mgr().GetForemostEnemy(), low);
    EXPECT_TRUE(eng::Log::Contains("unit.Self 是空的"));

    // Added last, so it meets the scan as an entry and not as the starting pick. Its height of 5
    // would win if it were still counted.
    EnemyPtr vanished = Spawn({0, 5});
    vanished->Self()->Destroy();
    Frames(1);
    eng::Log::TakeRecent();
    EXPECT_EQ(Mgr().GetForemostEnemy(), low);
    EXPECT_TRUE(eng::Log::Contains("查找到了一个self已经被置空的对象"));
    // Walks over a copy, because Remove shortens the list itself.
    for (const EnemyPtr& enemy : EnemyMgr::EnemyList(Mgr().GetList()))
        Mgr().Remove(enemy);
    EXPECT_EQ(Mgr().GetForemostEnemy(), nullptr);
    EXPECT_TRUE(eng::Log::Contains("not find unit"));
}

TEST_F(EnemyMgrTest, QueriesOnAnEmptyListGiveNothing) {
    EXPECT_EQ(Mgr().GetRandomEnemy(), nullptr);
    EXPECT_TRUE(Mgr().GetCircleRangeRandomEnemy(100, 3).empty());
    EXPECT_TRUE(Mgr().GetRectRangeByEnemy(100).empty());
    EXPECT_TRUE(Mgr().GetCircleRangeForHeroSkill(100, 3).empty());
    EXPECT_TRUE(Mgr().GetCircleRange(nullptr).empty());
}

TEST_F(EnemyMgrTest, TheLimitsOfTheRangeQueriesAreExactlyAsCounted) {
    // Six enemies close together (all within 50 of each other).
    std::vector<EnemyPtr> e;
    e.reserve(6);
    for (int i = 0; i < 6; ++i)
        e.push_back(Spawn({static_cast<float>(i * 8), 800}));
    // Tested after the append and with "more than": one more than the limit, whichever the centre.
    EXPECT_EQ(Mgr().GetCircleRangeRandomEnemy(100, 2).size(), 3u);
    EXPECT_EQ(Mgr().GetCircleRangeRandomEnemy(100, 0).size(), 1u);
    EXPECT_EQ(Mgr().GetCircleRangeForHeroSkill(100, 2).size(), 3u);

    EnemyPtr far = Spawn({300, 1300});
    struct Case {
        const char* what;
        std::vector<EnemyPtr> got;
        size_t count;
    };
    const Case cases[] = {
        // Tested after every entry with "at least": the limit itself, the target among them.
        {"around the first enemy, limit 4", Mgr().GetCircleRange(e[0], 50, 4), 4},
        {"around the third enemy, limit 4", Mgr().GetCircleRange(e[2], 50, 4), 4},
        {"around the far one, limit 4", Mgr().GetCircleRange(far, 50, 4), 1},
        {"others within 200", Mgr().GetCircleRange(e[0]), 5},
        {"others within 200 of the far one", Mgr().GetCircleRange(far), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got.size(), c.count) << c.what;

    std::vector<EnemyPtr> around = Mgr().GetCircleRange(e[0], 50, 4);
    EXPECT_EQ(around, (std::vector<EnemyPtr>{e[0], e[1], e[2], e[3]})) << "list order, the target first";
    std::vector<EnemyPtr> others = Mgr().GetCircleRange(e[0]);
    EXPECT_EQ(IndexIn(others, e[0]), -1) << "the target is left out";
}

// The count is tested after each entry, in range or not, and 0 >= 0 holds after the first. So the
// first entry is returned when near, and once moved to x = 300 it uses up the only look without
// being added.
TEST_F(EnemyMgrTest, ALimitOfZeroLooksAtTheFirstEntryOnly) {
    EnemyPtr first = Spawn({0, 800});
    EnemyPtr target = Spawn({10, 800});
    EXPECT_EQ(Mgr().GetCircleRange(target, 50, 0), (std::vector<EnemyPtr>{first}));
    first->Self()->SetLocalPosition({300, 800});
    EXPECT_TRUE(Mgr().GetCircleRange(target, 50, 0).empty()) << "the target itself is never reached";
}

TEST_F(EnemyMgrTest, TheHeroSkillMeasuresFromTheWallsFiringPointAndSkipsTheDead) {
    // arrowRoot sits at (0, 250): world (0, 2.5).
    EnemyPtr dead = Spawn({0, 300});
    EnemyPtr near = Spawn({0, 400});
    EnemyPtr out = Spawn({0, 700});
    dead->SetCurrHp(0);
    // From the firing point, near is 1.5 world units away and out is 4.5, so radius 2 takes one
    // and radius 5 both. The dead one at 0.5 would be in both lists by distance.
    EXPECT_EQ(Mgr().GetCircleRangeForHeroSkill(2, 10), (std::vector<EnemyPtr>{near}));
    EXPECT_EQ(Mgr().GetCircleRangeForHeroSkill(5, 10), (std::vector<EnemyPtr>{near, out}));
}

TEST_F(EnemyMgrTest, TheBandAroundARandomEnemyIncludesBothEndsAndIgnoresX) {
    // World y 0 and 4 (canvas scaled 0.01), far apart sideways.
    Spawn({-300, 0});
    Spawn({300, 400});
    // The centre is random, so the query is repeated; either enemy as centre must give the same
    // counts. The two are 6 world units apart sideways, which a circle of 4 would not span.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Mgr().GetRectRangeByEnemy(4).size(), 2u);
        EXPECT_EQ(Mgr().GetRectRangeByEnemy(3.9f).size(), 1u) << "only the centre";
    }
}
