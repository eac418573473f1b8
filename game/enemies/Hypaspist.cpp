#include "game/enemies/Hypaspist.h"

#include "engine/anim/Skeleton.h"
#include "game/data/Define.h"
#include "game/data/SkillData.h"
#include "game/enemies/EnemyAttribute.h"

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

constexpr eng::Color kWhite{1, 1, 1, 1};
constexpr eng::Color kRed{1, 0, 0, 1};

// The shield is worth this share of the maximum hit points.
constexpr float kShieldShare = 0.8f;
// Thunder and fire find the gaps in the shield wall.
constexpr float kLeiFactor = 2;
constexpr float kHuoFactor = 1.5f;
// The fog thrust's second bite mostly hits the shield.
constexpr float kThrustFollowUp = 0.2f;

}  // namespace

Hypaspist::Hypaspist() : BaseEnemy(kHypaspistStyle) {}

// The element's factor first, then the weather's.
Reaction Hypaspist::ReactionTo(SkillType element, WeatherState weather, float d) const {
    switch (element) {
        case SkillType::PuGong:
            return Reaction::Flash(d, kWhite);
        case SkillType::Lei:
            if (weather == WeatherState::Rain) return Reaction::Chain(d * kLeiFactor * 1.2f);
            if (weather == WeatherState::Sun)
                return Reaction::Flash(d * kLeiFactor * 0.8f, Define::Color_Lei);
            return Reaction::Flash(d * kLeiFactor, Define::Color_Lei);
        case SkillType::Feng:
            if (weather == WeatherState::Wind) return Reaction::FlyAway();
            return Reaction::Flash(d, Define::Color_Feng);
        case SkillType::Tu:
            if (weather == WeatherState::Fog) return Reaction::Thrust(d, kThrustFollowUp);
            return Reaction::Flash(d, Define::Color_Tu);
        case SkillType::Huo:
            if (weather == WeatherState::Sun) return Reaction::Burn(d * kHuoFactor * 1.2f, 0.5f);
            if (weather == WeatherState::Rain)
                return Reaction::Flash(d * kHuoFactor * 0.8f, Define::Color_Huo);
            return Reaction::Flash(d * kHuoFactor, Define::Color_Huo);
        case SkillType::Bing:
            if (weather == WeatherState::Snow) return Reaction::Freeze(d * 1.2f, 5);
            return Reaction::Freeze(d, 2);
    }
    return Reaction::Flash(d, kWhite);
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

void Hypaspist::OnHitByHeroSkill(const SkillData& data) {
    React(Reaction::Flash(data.att, kRed), _self);
}

void Hypaspist::Reister() {
    // Runs after Init, so the maximum hit points are known.
    shieldHp = _attri ? _attri->Hp() * kShieldShare : 0;
    ListenToHits(true);
}

void Hypaspist::OnUpdate() {
    BaseEnemy::OnUpdate();
    TickHealLock();
}

bool Hypaspist::IsInRange() {
    return InRangeOfTarget();
}

void Hypaspist::Attack() {
    AttackCadence();
}

void Hypaspist::DoAttack() {
    Strike(hasShield() ? "2" : "4");
}

void Hypaspist::Move() {
    BaseEnemy::Move();
    StepDown();
    StartWalkAnimation(hasShield() ? "1" : "3", false);
}

void Hypaspist::onReset() {
    BaseEnemy::onReset();
    if (eng::Skeleton* skeleton = m_skeleton()) {
        skeleton->color = kWhite;
        skeleton->timeScale = 1;
    }
    ResetHealLock();
}

void Hypaspist::OnDeathHandler() {
    OnDeath(0.5f);
}
