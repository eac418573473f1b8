#include "game/enemies/Infantry.h"

#include "game/enemies/FootSoldierTable.h"

namespace {

// How the shared reactions go for a foot soldier.
constexpr ReactionStyle kInfantryStyle{
    .troopName = "Infantry",
    .flashEndSpeed = 0.3f,
    .freezeEndSpeed = 0.3f,
    .flashChecksHpFirst = true,
    .greyBeforeDamage = false,
    .flashChecksSkeleton = true,
    .plainNumbers = false,
    .flyingDeathBodyDelay = 0.5f,
};

// The plain foot soldier's table: no factors of its own.
constexpr FootSoldierTable kInfantryTable{};

}  // namespace

Infantry::Infantry() : StandardTroop(kInfantryStyle, Heals::Taken) {}

Reaction Infantry::ReactionTo(SkillType element, WeatherState weather, float d) const {
    return kInfantryTable.ReactionTo(element, weather, d);
}

void Infantry::DoAttack() {
    Strike("2");
}
