/*
 * Keeps the list of live enemies, feeds it from a timed spawn task and searches it for targets.
 * ResumeSpawn starts the task on the controller given to Init, so Init has to come first; the task
 * hands each queue entry to a SetUpFactory. Enemies enter through AddEnemy and leave through
 * Remove or Reset, which keep the ordered list and the membership set in step. The queries walk
 * the list in its order, so a limit on their size favours the enemies listed earliest, not the
 * nearest.
 */
#include "game/battle/EnemyMgr.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "game/battle/Agent.h"
#include "game/battle/ClassPoolMgr.h"
#include "game/battle/GameLogic.h"
#include "game/battle/SetUpFactory.h"
#include "game/enemies/BaseEnemy.h"

namespace {

// The radius of the "enemies around" query that takes no range.
constexpr float kAroundRange = 200;

// Leaves z out, so enemies at different depths still count as close.
float DistanceXY(eng::Vec3 a, eng::Vec3 b) {
    return (a.xy() - b.xy()).Length();
}

}  // namespace

void EnemyMgr::Init(Agent* agent) {
    _agent = agent;
}

void EnemyMgr::PauseSpawn() {
    canProceed = false;
}

void EnemyMgr::ResumeSpawn(SpawnQueue queue) {
    canProceed = true;
    SpawnRun* running = m_spawnRun.get();
    // Compares the queue pointers, not their contents: only a task working on this very queue
    // object is left to carry on.
    if (running && running->queue == queue) return;  // it goes on after its wait
    if (!_agent) {
        eng::Log::Error("EnemyMgr: no battle controller to spawn on");
        return;
    }
    _agent->StartTimedTask(SpawnEnemy(std::move(queue)));
}

eng::Task EnemyMgr::SpawnEnemy(SpawnQueue queue) {
    SpawnRun run(queue);
    // run is a local of the coroutine, so it dies with the task however that ends; the reference
    // then reads null and ResumeSpawn knows that it must start a new task.
    m_spawnRun = &run;
    // The flag is read before an entry is taken, so a pause loses no enemy: the next one stays at
    // the head of the shared queue for the resume.
    while (queue && !queue->empty() && canProceed) {
        EnemyWaveData entry = queue->front();
        queue->pop_front();
        auto type = static_cast<CharactorType>(entry.type);
        SetUpFactory factory;
        factory.CreateEnemy(type, entry.level, std::string(NameOf(type)), _agent);
        co_await eng::Wait(static_cast<float>(eng::Random::Range(1, 3)));
    }
}

void EnemyMgr::AddEnemy(EnemyPtr enemy) {
    // A second listing would put the enemy in the list twice but in the set once, and a single
    // Remove would then leave the two out of step.
    if (!enemy || Contains(enemy)) return;
    if (m_spareListed.empty()) {
        listed.insert(enemy.get());
    } else {
        // The key of an extracted set entry may be changed, so an old entry is given the new
        // pointer and put back without an allocation.
        auto entry = std::move(m_spareListed.back());
        m_spareListed.pop_back();
        entry.value() = enemy.get();
        listed.insert(std::move(entry));
    }
    enemyList.push_back(std::move(enemy));
}

void EnemyMgr::Remove(const EnemyPtr& enemy) {
    auto it = std::find(enemyList.begin(), enemyList.end(), enemy);
    if (it == enemyList.end()) return;
    // The erase comes last because the argument may be a reference to the very list element being
    // erased, as when it is taken from GetList.
    ClassPoolMgr::Instance().RecycleEnemy(enemy);
    if (auto entry = listed.extract(enemy.get())) m_spareListed.push_back(std::move(entry));
    enemyList.erase(it);
}

bool EnemyMgr::Contains(const EnemyPtr& enemy) const {
    return Contains(enemy.get());
}

bool EnemyMgr::Contains(const BaseEnemy* enemy) const {
    return enemy && listed.count(enemy) != 0;
}

void EnemyMgr::AddRemoveList(EnemyPtr enemy) {
    // Only queues the enemy: it stays in the live list, and the queries can still find it, until
    // Remove is called.
    holdDeletList.push_back(std::move(enemy));
}

void EnemyMgr::Reset() {
    // The tasks stop first, so the spawn task cannot go on feeding enemies into a battle that is
    // being emptied.
    if (_agent) _agent->StopTimedTasks();
    ClassPoolMgr& pools = ClassPoolMgr::Instance();
    for (const EnemyPtr& enemy : enemyList)
        pools.RecycleEnemy(enemy);
    enemyList.clear();
    listed.clear();
    holdDeletList.clear();
}

EnemyMgr::EnemyPtr EnemyMgr::GetRandomEnemy() {
    if (enemyList.empty()) return nullptr;
    // The upper bound of Range is excluded, so GetCount() gives indices up to the last element;
    // the check for an empty list above keeps the range from being empty.
    return enemyList[static_cast<size_t>(eng::Random::Range(0, GetCount()))];
}

EnemyMgr::EnemyPtr EnemyMgr::GetForemostEnemy() {
    EnemyPtr pick;
    for (const EnemyPtr& unit : enemyList) {
        if (!pick) {
            pick = unit;
            continue;
        }
        // The first entry becomes the pick without a look at its node, so the pick has to be
        // checked here as well as the unit.
        bool pickGone = !pick->Self();
        if (pickGone) eng::Log::Error("unit.Self 是空的");
        if (!unit->Self()) {
            eng::Log::Info("查找到了一个self已经被置空的对象");
            continue;
        }
        if (pickGone) {
            // A pick without a node has no place to compare: the entry takes its place.
            pick = unit;
            continue;
        }
        // A smaller y is nearer the wall. Among living enemies at y 300, 120 and 120 the third is
        // picked, since >= lets an equal one replace the pick.
        if (pick->Pos().y >= unit->Pos().y && pick->CurrHp() > 0) pick = unit;
    }
    if (!pick) eng::Log::Warning("not find unit");
    return pick;
}

EnemyMgr::EnemyList EnemyMgr::GetCircleRangeRandomEnemy(float range, float maxPeople) {
    EnemyList result;
    GetCircleRangeRandomEnemy(range, maxPeople, result);
    return result;
}

void EnemyMgr::GetCircleRangeRandomEnemy(float range, float maxPeople, EnemyList& result) {
    result.clear();
    EnemyPtr centre = GetRandomEnemy();
    if (!centre) return;
    for (size_t i = 0; i < enemyList.size(); ++i) {
        const EnemyPtr& unit = enemyList[i];
        if (!centre->Self() || !unit || !unit->Self()) continue;
        if (eng::Vec3::Distance(centre->LocalPos(), unit->LocalPos()) <= range) {
            result.push_back(unit);
            // Tested after the push and with >, so a maxPeople of 3 ends the loop at the fourth
            // enemy.
            if (static_cast<float>(result.size()) > maxPeople) break;
        }
    }
}

EnemyMgr::EnemyList EnemyMgr::GetRectRangeByEnemy(float range) {
    EnemyList result;
    GetRectRangeByEnemy(range, result);
    return result;
}

void EnemyMgr::GetRectRangeByEnemy(float range, EnemyList& result) {
    result.clear();
    EnemyPtr centre = GetRandomEnemy();
    if (!centre) return;
    for (const EnemyPtr& unit : enemyList) {
        if (!unit || !centre->Self() || !unit->Self()) continue;
        float y = unit->Pos().y;
        float cy = centre->Pos().y;
        // Both edges belong to the band: a range of 50 around y 200 takes 150 to 250. Neither x
        // nor a head count limits it.
        if (y >= cy - range && y <= cy + range) result.push_back(unit);
    }
}

EnemyMgr::EnemyList EnemyMgr::GetCircleRangeForHeroSkill(float range, float maxPeople) {
    EnemyList result;
    GameLogic* logic = GameLogic::Instance();
    eng::Node* arrowRoot = logic ? logic->arrowRoot.get() : nullptr;
    // Without the firing point there is nothing to measure from, so the caller gets an empty list.
    if (!arrowRoot) {
        eng::Log::Error("EnemyMgr: no arrowRoot to measure the hero skill from");
        return result;
    }
    eng::Vec3 from = arrowRoot->Position();
    for (const EnemyPtr& unit : enemyList) {
        if (!unit || unit->CurrHp() <= 0 || !unit->Self()) continue;
        if (eng::Vec3::Distance(unit->Pos(), from) <= range) {
            result.push_back(unit);
            if (static_cast<float>(result.size()) > maxPeople) break;
        }
    }
    return result;
}

EnemyMgr::EnemyList EnemyMgr::GetCircleRange(const EnemyPtr& target, float range, float maxPeople) {
    EnemyList result;
    GetCircleRange(target, range, maxPeople, result);
    return result;
}

void EnemyMgr::GetCircleRange(const EnemyPtr& target, float range, float maxPeople, EnemyList& result) {
    result.clear();
    if (!target) return;
    for (const EnemyPtr& unit : enemyList) {
        if (unit && DistanceXY(target->LocalPos(), unit->LocalPos()) <= range) result.push_back(unit);
        // Here the limit is tested with >=, so a maxPeople of 3 stops at three enemies, one fewer
        // than in the random circle and hero skill queries.
        if (static_cast<float>(result.size()) >= maxPeople) break;
    }
}

EnemyMgr::EnemyList EnemyMgr::GetCircleRange(const EnemyPtr& target) {
    EnemyList result;
    if (!target) return result;
    for (const EnemyPtr& unit : enemyList) {
        // A target whose node is gone has no place to measure from, so every entry is skipped and
        // the list comes back empty.
        if (!target->Self() || !unit || !unit->Self() || unit == target) continue;
        if (eng::Vec3::Distance(target->LocalPos(), unit->LocalPos()) <= kAroundRange) result.push_back(unit);
    }
    return result;
}
