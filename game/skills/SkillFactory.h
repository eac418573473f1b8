#pragma once
#include <memory>

#include "game/data/GameTypes.h"
#include "game/framework/Singleton.h"

class ISkill;

// Builds a skill of a given type with its level-1 parameters, copied into a record of its own
// taken from the skill record pool.
class SkillFactory : public Singleton<SkillFactory> {
public:
    // None for a type outside 1 to 6, and none (with an error line) when the skill table has no
    // level-1 row for the type.
    std::shared_ptr<ISkill> CreatSkill(SkillType type);
};
