#include "game/enemies/Archers.h"

#include "game/enemies/FootSoldierTable.h"

namespace {

// The hit flash greys the body before the hit points are touched (so a killing hit leaves it grey)
// and gives the bowmen back their own pace without looking for the skeleton.
constexpr ReactionStyle kArchersStyle{
    .troopName = "Archers",
    .flashEndSpeed = 0.2f,
    .freezeEndSpeed = 0.2f,
    .flashChecksHpFirst = true,
    .greyBeforeDamage = true,
    .flashChecksSkeleton = false,
    .plainNumbers = false,
    .flyingDeathBodyDelay = 0,
};

// Leather and bowstrings burn.
constexpr FootSoldierTable kArchersTable{.huoFactor = 2};

}  // namespace

// Frail, but every arrow hurts; one every 2 seconds from 700 units out.
constinit const TroopDescription Archers::kDescription{
    .type = CharactorType::Archers,
    .name = "弩兵",
    .suggestedSkill = "huo",
    .properties = "弩兵具有700射程的远程攻击单位，攻击很高，生命极低，火焰伤害：200%，其余伤害：100%",
    .classes = TroopDescription::ClassesOf<Archers, ArchersAttri>(),
    .statistics =
        {.hp = 0.5f, .att = 5, .runSpeed = ArchersAttri::origRunSpeed, .attInterval = 2, .attRange = 700},
    .poolSize = 20,
    .style = kArchersStyle,
};

Archers::Archers() : StandardTroop(kDescription) {}

Reaction Archers::ReactionTo(SkillType element, WeatherState weather, float d) const {
    return kArchersTable.ReactionTo(element, weather, d);
}

void Archers::DoAttack() {
    Shoot("2");
}
