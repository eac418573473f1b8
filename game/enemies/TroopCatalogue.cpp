#include "game/enemies/TroopCatalogue.h"

#include "game/enemies/Archers.h"
#include "game/enemies/Artillery.h"
#include "game/enemies/Ballista.h"
#include "game/enemies/Cavalry.h"
#include "game/enemies/Drumming.h"
#include "game/enemies/Hypaspist.h"
#include "game/enemies/Infantry.h"
#include "game/enemies/Leader.h"

namespace {

// The types that have texts on the introduction panel but no troop class (so no statistics and
// no pool): they never march.
constinit const TroopDescription kAncient{
    .type = CharactorType::Ancient,
    .name = "扛旗兵",
    .suggestedSkill = "pugong",
    .properties = "手中的旗帜似乎由特殊的材料做成，可以使他免疫魔法..",
};
constinit const TroopDescription kBalloon{
    .type = CharactorType::Balloon,
    .name = "气球兵",
    .suggestedSkill = "feng",
    .properties = "气球兵飞在空中的单位，普攻伤害：20%，暴风伤害：200%，免疫其他魔法",
};
constinit const TroopDescription kTunnel{
    .type = CharactorType::Tunnel,
    .name = "地道兵",
    .suggestedSkill = "pugong",
    .properties = "地道兵遁地时处于无敌状态，露头时才可以进行攻击，任何攻击均只能造成50%的伤害",
};

// Constant-initialised, so the text tables built while the program starts can read it.
constinit const TroopDescription* const kTroops[] = {
    &kAncient,
    &Infantry::kDescription,
    &Cavalry::kDescription,
    &Hypaspist::kDescription,
    &Artillery::kDescription,
    &Archers::kDescription,
    &kBalloon,
    &kTunnel,
    &Drumming::kDescription,
    &Ballista::kDescription,
    &Leader::kDescription,
};

}  // namespace

std::span<const TroopDescription* const> TroopCatalogue::All() {
    return kTroops;
}

const TroopDescription* TroopCatalogue::Find(CharactorType type) {
    for (const TroopDescription* troop : kTroops)
        if (troop->type == type) return troop;
    return nullptr;
}
