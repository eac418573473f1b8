#pragma once
#include "game/data/BaseData.h"

// One group of enemies of a level: `count` enemies of troop type `type` whose statistics come from
// the enemy row `level`. The id is the level the group belongs to. In a spawn queue each entry is
// one enemy, with count 0.
struct EnemyWaveData : BaseData {
    // The most enemies one group may hold: far above any level, far below what a battle's spawn
    // queue could hold in memory. A larger count in the table is an error and its row is skipped.
    static constexpr int kMaxCount = 1000;

    int count = 0;
    int type = 0;   // a CharactorType value with a behaviour class
    int level = 0;  // id of the EnemyData row
};
