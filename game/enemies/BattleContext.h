#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/time/Task.h"
#include "engine/time/TaskScheduler.h"
#include "game/data/GameTypes.h"

namespace eng {
class Node;
}  // namespace eng

class BaseEnemy;

// What an enemy asks of the battle it fights in, and all it knows of it: where on the field it
// stands and shows its marks, the weather, the timed tasks its reactions run as, and the live list
// as a query (its neighbours, whether it is still in the list, and leaving it when it dies). The
// wall is the target line it is given and the strikes it reports on the bus ("OnEnemyDoAttack").
// The battle's controller (Agent) answers it; an enemy keeps it by a weak handle.
class BattleContext : public eng::Object {
public:
    using EnemyPtr = std::shared_ptr<BaseEnemy>;
    using EnemyList = std::vector<EnemyPtr>;

    // --- the field
    // The enemies' own parent: their bodies, arrows and the marks placed where one stands (null
    // once the scene is gone).
    virtual eng::Node* EnemyRoot() const = 0;
    // The parent of the floating numbers.
    virtual eng::Node* EffectRoot() const = 0;
    // The current battle's weather, which each troop's reaction table reads.
    virtual WeatherState Weather() const = 0;

    // --- timed tasks
    // Starts a timed task of the battle; its first step runs before this returns. The battle's end
    // stops it.
    virtual eng::TaskId StartTimedTask(eng::Task task) = 0;

    // --- the live list
    // The live enemies, in the order they were set up.
    virtual const EnemyList& LiveEnemies() const = 0;
    virtual bool IsLive(const EnemyPtr& enemy) const = 0;
    // Takes a dead enemy out of the live list (its behaviour object goes back to its pool).
    virtual void Leave(const EnemyPtr& enemy) = 0;
    // The enemies within `range` of `centre` in the enemy root's x-y plane, `centre` included, at
    // most `maxPeople`, in list order, written into `around` (emptied first).
    virtual void EnemiesAround(const EnemyPtr& centre, float range, float maxPeople,
                               EnemyList& around) const = 0;

    // --- the wall
    // A strike on the wall by a troop of class `troop` (its blow, its blast, its arrow landing),
    // noted just before the strike is reported on the bus: the battle's record of who hurt the wall.
    virtual void NoteWallStrike(const std::string& troop, float damage) = 0;

protected:
    BattleContext() = default;
    ~BattleContext() override = default;
};
