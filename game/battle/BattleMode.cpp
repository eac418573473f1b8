/*
 * Holds the kind of battle and answers upgrade lookups from either a fixed loadout or the player's
 * records. The state is static, so it lasts from one battle to the next until it is set again.
 */
#include "game/battle/BattleMode.h"

#include <utility>

#include "game/data/DataSave.h"

const char* BattleMode::Name(BattleModeKind k) {
    switch (k) {
        case BattleModeKind::Endless:
            return "endless";
        case BattleModeKind::Daily:
            return "daily";
        case BattleModeKind::Campaign:
            break;
    }
    return "campaign";
}

void BattleMode::Set(BattleModeKind k) {
    kind = k;
    // Dropping the loadout here means SetLoadout has to come after Set, or its tables are lost.
    loadout.reset();
}

void BattleMode::SetLoadout(UpgradeTable base, UpgradeTable hero) {
    loadout = Loadout{std::move(base), std::move(hero)};
}

BaseAttData* BattleMode::BaseAtt(UpgradeType key) {
    if (loadout) return loadout->base.Find(NameOf(key));
    return DataSave::GetBaseAttData(key);
}

BaseAttData* BattleMode::HeroAtt(UpgradeType key) {
    if (loadout) return loadout->hero.Find(NameOf(key));
    return DataSave::GetHeroSkillData(key);
}

void BattleMode::Reset() {
    kind = BattleModeKind::Campaign;
    loadout.reset();
}
