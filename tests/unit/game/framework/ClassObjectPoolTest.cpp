/*
 * Checks a pool that does not hand out what it stacks: a spawn constructs a new object and drops
 * one from the stack if there is one, while recycling pushes onto it. A static counter in the
 * element type tells new objects from stacked ones. Shared ownership keeps a recycled object alive
 * for whoever still holds it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "game/framework/ClassObjectPool.h"

namespace {

struct Record {
    static inline int constructed = 0;
    Record() { ++constructed; }
    int level = 1;
    float att = 10;
};

}  // namespace

TEST(ClassObjectPoolTest, ConstructionMakesTheUpFrontObjects) {
    Record::constructed = 0;
    ClassObjectPool<Record> pool(20);
    EXPECT_EQ(Record::constructed, 20);
    EXPECT_EQ(pool.Count(), 20u);
    EXPECT_EQ(pool.MaxCount(), 20);
}

TEST(ClassObjectPoolTest, EverySpawnIsANewObjectInItsConstructedState) {
    ClassObjectPool<Record> pool(20);
    // Reset after the pool has built its 20, so only spawns are counted.
    Record::constructed = 0;
    std::vector<std::shared_ptr<Record>> held;
    std::set<Record*> distinct;
    for (int i = 0; i < 20; ++i) {
        held.push_back(pool.Spawn());
        distinct.insert(held.back().get());
        EXPECT_EQ(Record::constructed, i + 1) << "spawn " << i << " handed out a stacked object";
    }
    EXPECT_EQ(distinct.size(), 20u);

    // A recycled object, changed by its last user, is never handed out again.
    held[0]->level = 9;
    held[0]->att = 99;
    pool.Recycle(held[0]);
    std::shared_ptr<Record> next = pool.Spawn();
    EXPECT_NE(next.get(), held[0].get());
    EXPECT_EQ(next->level, 1);
    EXPECT_EQ(next->att, 10);
}

TEST(ClassObjectPoolTest, SpawnDropsOneStackedObjectAndRecycleHasNoBound) {
    ClassObjectPool<Record> pool(2);
    pool.Spawn();
    EXPECT_EQ(pool.Count(), 1u);
    pool.Spawn();
    // The stack is already empty here: the count goes 2, 1, 0 and stays at 0.
    pool.Spawn();
    EXPECT_EQ(pool.Count(), 0u);
    auto r = std::make_shared<Record>();
    for (int i = 0; i < 5; ++i)
        pool.Recycle(r);
    pool.Recycle(nullptr);
    // The same object five times plus one null makes six; neither duplicates nor null are turned
    // away.
    EXPECT_EQ(pool.Count(), 6u);
}

TEST(ClassObjectPoolTest, AnObjectHeldPastItsRecycleStaysValid) {
    ClassObjectPool<Record> pool(0);
    std::shared_ptr<Record> held = pool.Spawn();
    held->level = 3;
    pool.Recycle(held);
    pool.Spawn();  // drops the stacked object; the holder still has it
    EXPECT_EQ(held->level, 3);
    // One owner left: the stack's share went with the spawn.
    EXPECT_EQ(held.use_count(), 1);
}
