#pragma once
#include "game/data/BaseData.h"

// One row of the enemy table: base attack and hit points before the troop type's factors.
// The wave table names a row by its id.
struct EnemyData : BaseData {
    float att = 0;  // damage to the wall per strike before the troop factor
    float hp = 0;   // hit points before the troop factor
};
