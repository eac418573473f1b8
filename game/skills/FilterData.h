#pragma once
#include "game/data/GameTypes.h"

// One upgrade kind of one skill whose next level the skill table does not have: it is taken out of
// the card pool the next time it is drawn.
struct FilterData {
    SkillType type = SkillType::PuGong;
    UpgradeType upgrade = UpgradeType::Att;

    bool operator==(const FilterData&) const = default;
};
