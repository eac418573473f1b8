#pragma once
#include <memory>

#include "game/data/GameTypes.h"

class EnemyAttribute;

// Builds an enemy's statistics from its enemy-table row and the troop type's fixed factors.
class AttributeFactory {
public:
    // None for a type without a statistics class or an id without a row.
    std::shared_ptr<EnemyAttribute> CreatCharacter(CharactorType type, int id) const;
};
