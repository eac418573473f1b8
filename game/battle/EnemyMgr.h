#pragma once
#include <deque>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/base/Object.h"
#include "engine/time/Task.h"
#include "game/data/EnemyWaveData.h"
#include "game/framework/Singleton.h"

class Agent;
class BaseEnemy;

// Keeps the enemies alive in the battle, spawns the level's enemies one by one, and answers the
// spatial questions of the skills and the enemies: the foremost enemy, the enemies in a circle or
// a band around a random one, within the hero skill's reach, or around a given enemy. Every query
// makes one pass over the live list and returns a new list (or none) that belongs to the caller.
// Main thread only; no query can add or remove an enemy.
class EnemyMgr : public Singleton<EnemyMgr> {
public:
    using EnemyPtr = std::shared_ptr<BaseEnemy>;
    using EnemyList = std::vector<EnemyPtr>;
    // The enemies still to spawn, head first, shared by the battle controller and its spawn tasks.
    using WaveQueue = std::deque<EnemyWaveData>;
    using SpawnQueue = std::shared_ptr<WaveQueue>;

    // The spawn task goes on only while this holds.
    bool canProceed = true;

    // The battle controller, whose task host runs the spawn task.
    void Init(Agent* agent);
    Agent* GetAgent() const { return _agent; }

    // Stops spawning at the next step of the running spawn task.
    void PauseSpawn();
    // Lets spawning go on, one task at a time: a task still waiting over this queue (a resume within
    // the wait that followed a pause) finishes its wait and goes on; otherwise a new task starts.
    void ResumeSpawn(SpawnQueue queue);
    // The spawn task: the head entry at once, then one every 1 or 2 seconds.
    eng::Task SpawnEnemy(SpawnQueue queue);

    // Ignores an enemy already listed.
    void AddEnemy(EnemyPtr enemy);
    // Gives a listed enemy back to its class pool and drops it from the list; the node is not touched.
    void Remove(const EnemyPtr& enemy);
    bool Contains(const EnemyPtr& enemy) const;
    bool Contains(const BaseEnemy* enemy) const;
    int GetCount() const { return static_cast<int>(enemyList.size()); }
    // The live list itself, in the order the enemies were set up.
    const EnemyList& GetList() const { return enemyList; }
    // Enemies whose removal waits for the battle controller's next frame step.
    EnemyList& GetHoldDeletList() { return holdDeletList; }
    void AddRemoveList(EnemyPtr enemy);
    // Stops every timed task of the battle, gives every enemy back to its pool and empties both lists.
    void Reset();

    // The enemy nearest the wall (ties go to the later entry). A pick whose node is gone is
    // reported and replaced by the entry being looked at.
    EnemyPtr GetForemostEnemy();
    EnemyPtr GetRandomEnemy();
    // Around a random enemy, within `range` (local x, y, z): up to maxPeople + 1 enemies, the
    // centre included.
    EnemyList GetCircleRangeRandomEnemy(float range, float maxPeople);
    // The same written into `result` (emptied first), whose room a caller may keep.
    void GetCircleRangeRandomEnemy(float range, float maxPeople, EnemyList& result);
    // A horizontal band of world y +- `range` around a random enemy, the centre included.
    EnemyList GetRectRangeByEnemy(float range);
    void GetRectRangeByEnemy(float range, EnemyList& result);
    // Living enemies within `range` of the wall's firing point (world x, y, z), up to maxPeople + 1.
    EnemyList GetCircleRangeForHeroSkill(float range, float maxPeople);
    // Other enemies within 200 of `target` (local x, y, z); `target` itself excluded.
    EnemyList GetCircleRange(const EnemyPtr& target);
    // Enemies within `range` of `target` in the local x-y plane, `target` included, at most maxPeople.
    EnemyList GetCircleRange(const EnemyPtr& target, float range, float maxPeople);
    void GetCircleRange(const EnemyPtr& target, float range, float maxPeople, EnemyList& result);

private:
    EnemyList enemyList;
    std::unordered_set<const BaseEnemy*> listed;  // the enemies of enemyList, for Contains
    // Entries of `listed` taken out, kept for the next enemies: a spawn costs no set entry.
    std::vector<std::unordered_set<const BaseEnemy*>::node_type> m_spareListed;
    EnemyList holdDeletList;
    Agent* _agent = nullptr;
    // Lives in the running spawn task: stopped or ended, the task takes it along.
    struct SpawnRun : eng::Object {
        explicit SpawnRun(SpawnQueue q) : queue(std::move(q)) {}
        SpawnQueue queue;
    };
    eng::Ref<SpawnRun> m_spawnRun;
};
