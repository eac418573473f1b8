/*
 * Builds an enemy's statistics by multiplying its table row's hit points and attack by the troop's
 * factors. The row and the troop description are both looked up before anything is made, so a miss
 * is logged and gives none, not a half-filled object.
 */
#include "game/battle/AttributeFactory.h"

#include <string>

#include "engine/base/Log.h"
#include "game/data/DataMgr.h"
#include "game/enemies/EnemyAttribute.h"
#include "game/enemies/TroopCatalogue.h"

std::shared_ptr<EnemyAttribute> AttributeFactory::CreatCharacter(CharactorType type, int id) const {
    const EnemyData* row = DataMgr::Instance().GetEnemyDataById(id);
    if (!row) {
        eng::Log::Error("enemyInfo: no enemy row with id " + std::to_string(id));
        return nullptr;
    }
    const TroopDescription* troop = TroopCatalogue::Find(type);
    if (!troop || !troop->classes) {
        eng::Log::Error("no statistics class for troop type " + std::to_string(ToInt(type)));
        return nullptr;
    }
    // The row times the troop's factors; an interval or range it does not state keeps the class's.
    const TroopDescription::Statistics& factors = troop->statistics;
    std::shared_ptr<EnemyAttribute> attri = troop->classes->makeAttributes();
    // Maximum and current hit points get the same product, so the enemy starts at full health: a
    // row of 100 with a factor of 1.5 gives 150 for both.
    attri->SetHp(row->hp * factors.hp);
    attri->currHp = row->hp * factors.hp;
    attri->Att = row->att * factors.att;
    // The speed comes from the troop alone; the row has no part in it.
    attri->SetRunSpeed(factors.runSpeed);
    if (factors.attInterval) attri->Att_Interval = *factors.attInterval;
    if (factors.attRange) attri->Att_Range = *factors.attRange;
    return attri;
}
