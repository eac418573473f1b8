#pragma once
#include <memory>
#include <vector>

#include "game/data/GameTypes.h"
#include "game/data/SkillData.h"

namespace eng {
class Node;
}
class BaseEnemy;

// An active ability of the player (the basic attack or an element): its live parameters, its
// type, the enemies it would strike now and its frame step. Skills are shared objects held by the
// skill manager; an effect whose template arrives after its skill has been dropped is not shown.
class ISkill {
public:
    virtual ~ISkill() = default;

    // The live parameters, read at the moment of use (an upgrade takes effect at the next cast).
    virtual std::shared_ptr<SkillData> _data() const = 0;
    virtual void Set_data(std::shared_ptr<SkillData> data) = 0;
    virtual SkillType _type() const = 0;
    // A fresh list of the enemies the skill would strike now (none for the basic attack).
    virtual std::vector<std::shared_ptr<BaseEnemy>> GetEnemys() = 0;
    // One frame: the cooldown timer and, when it is time, the cast.
    virtual void FrameExecute() = 0;
    // The node the skill's effects start from: the arrow root for the basic attack, the effect
    // root for the elements (null outside the battle scene).
    virtual eng::Node* _caster() const = 0;
    // Seconds gathered toward the next cast (the basic attack: toward the end of its reload).
    virtual float timer() const = 0;
    virtual void Settimer(float value) = 0;
};
