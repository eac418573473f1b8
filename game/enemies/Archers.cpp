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

Archers::Archers() : StandardTroop(kArchersStyle, Heals::Taken) {}

Reaction Archers::ReactionTo(SkillType element, WeatherState weather, float d) const {
    return kArchersTable.ReactionTo(element, weather, d);
}

void Archers::DoAttack() {
    Shoot("2");
}
