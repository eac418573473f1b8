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

// The foot soldier fights at its table row as it stands.
constinit const TroopDescription Infantry::kDescription{
    .type = CharactorType::Infantry,
    .name = "枪兵",
    .suggestedSkill = "pugong",
    .properties = "作为最底层的士兵，经常被充当炮灰，好在属性均衡，任何魔法攻击对其最多只能是100%",
    .classes = TroopDescription::ClassesOf<Infantry, InfantryAttri>(),
    .statistics = {.hp = 1, .att = 1, .runSpeed = InfantryAttri::origRunSpeed},
    .poolSize = 20,
    .style = kInfantryStyle,
};

Infantry::Infantry() : StandardTroop(kDescription) {}

Reaction Infantry::ReactionTo(SkillType element, WeatherState weather, float d) const {
    return kInfantryTable.ReactionTo(element, weather, d);
}

void Infantry::DoAttack() {
    Strike("2");
}
