#pragma once
#include <memory>

#include "game/data/GameTypes.h"

class BaseEnemy;

// Hands out a troop type's behaviour object from its class pool.
class CharacterFactory {
public:
    // None for a type without a behaviour class.
    std::shared_ptr<BaseEnemy> CreatCharacter(CharactorType type) const;
};
