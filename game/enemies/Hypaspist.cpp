#include "game/enemies/Hypaspist.h"

#include "engine/anim/Skeleton.h"
#include "game/enemies/EnemyAttribute.h"
#include "game/enemies/FootSoldierTable.h"

namespace {

// The hit flash keeps no eye on hit points or the skeleton, and a killing hit leaves the body grey.
constexpr ReactionStyle kHypaspistStyle{
    .troopName = "Hypaspist",
    .flashEndSpeed = 0.2f,
    .freezeEndSpeed = 0.2f,
    .flashChecksHpFirst = false,
    .greyBeforeDamage = true,
    .flashChecksSkeleton = false,
    .plainNumbers = false,
    .flyingDeathBodyDelay = 0,
};

// The shield is worth this share of the maximum hit points.
constexpr float kShieldShare = 0.8f;

// Thunder and fire find the gaps in the shield wall; the fog thrust's second bite mostly hits
// the shield.
constexpr FootSoldierTable kHypaspistTable{.leiFactor = 2, .huoFactor = 1.5f, .thrustFollowUp = 0.2f};

}  // namespace

// Sturdy behind the shield, but its blows are light.
constinit const TroopDescription Hypaspist::kDescription{
    .type = CharactorType::Hypaspist,
    .name = "盾兵",
    .suggestedSkill = "lei",
    .properties =
        "肉盾型的士兵，拥有自身一半生命值的盾牌，不过好在移动速度很慢，雷击伤害：200%，普攻伤害：50%，"
        "滚石伤害：100%，火焰伤害：150%",
    .classes = TroopDescription::ClassesOf<Hypaspist, HypaspistAttri>(),
    .statistics = {.hp = 1.3f, .att = 0.3f, .runSpeed = HypaspistAttri::origRunSpeed},
    .poolSize = 20,
    .style = kHypaspistStyle,
};

Hypaspist::Hypaspist() : StandardTroop(kDescription) {}

Reaction Hypaspist::ReactionTo(SkillType element, WeatherState weather, float d) const {
    return kHypaspistTable.ReactionTo(element, weather, d);
}

// Only the hit flash meets the shield: while it holds, the hit costs no hit points; the hit that
// breaks it costs its whole damage, as does every hit after, and the soldier fights on bare.
void Hypaspist::TakeFlashDamage(float damage) {
    shieldHp -= damage;
    if (shieldHp > 0) return;
    SetCurrHp(CurrHp() - damage);
    shieldHp = 0;
    if (eng::Skeleton* skeleton = m_skeleton())
        skeleton->SetAnimation(0, _animationType == AnimationType::Move ? "3" : "4", true);
}

void Hypaspist::Reister() {
    // Runs after Init, so the maximum hit points are known.
    shieldHp = _attri ? _attri->Hp() * kShieldShare : 0;
    StandardTroop::Reister();
}

void Hypaspist::DoAttack() {
    Strike(hasShield() ? "2" : "4");
}

void Hypaspist::WhileWalking() {
    StartWalkAnimation(hasShield() ? "1" : "3", false);
}
