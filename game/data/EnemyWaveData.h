#pragma once
#include "game/data/BaseData.h"

// One group of enemies of a level: `count` enemies of troop type `type` whose statistics come from
// the enemy row `level`. The id is the level the group belongs to. In a spawn queue each entry is
// one enemy, with count 0.
struct EnemyWaveData : BaseData {
    int count = 0;
    int type = 0;   // a CharactorType value with a behaviour class
    int level = 0;  // id of the EnemyData row
};
