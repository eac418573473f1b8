/*
 * Passes each request to the class pools, which ClassPoolMgr::Init must have made.
 */
#include "game/battle/CharacterFactory.h"

#include "game/battle/ClassPoolMgr.h"
#include "game/enemies/BaseEnemy.h"

std::shared_ptr<BaseEnemy> CharacterFactory::CreatCharacter(CharactorType type) const {
    return ClassPoolMgr::Instance().SpawnEnemy(type);
}
