#include "game/enemies/Archers.h"

#include "engine/anim/Skeleton.h"
#include "game/data/Define.h"
#include "game/data/SkillData.h"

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

constexpr eng::Color kWhite{1, 1, 1, 1};
constexpr eng::Color kRed{1, 0, 0, 1};

// Leather and bowstrings burn.
constexpr float kHuoFactor = 2;

}  // namespace

Archers::Archers() : BaseEnemy(kArchersStyle) {}

// The element's factor first, then the weather's.
Reaction Archers::ReactionTo(SkillType element, WeatherState weather, float d) const {
    switch (element) {
        case SkillType::PuGong:
            return Reaction::Flash(d, kWhite);
        case SkillType::Lei:
            if (weather == WeatherState::Rain) return Reaction::Chain(d * 1.2f);
            if (weather == WeatherState::Sun) return Reaction::Flash(d * 0.8f, Define::Color_Lei);
            return Reaction::Flash(d, Define::Color_Lei);
        case SkillType::Feng:
            if (weather == WeatherState::Wind) return Reaction::FlyAway();
            return Reaction::Flash(d, Define::Color_Feng);
        case SkillType::Tu:
            if (weather == WeatherState::Fog) return Reaction::Thrust(d, 0.5f);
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

void Archers::OnHitByHeroSkill(const SkillData& data) {
    React(Reaction::Flash(data.att, kRed), _self);
}

void Archers::Reister() {
    ListenToHits(true);
}

void Archers::OnUpdate() {
    BaseEnemy::OnUpdate();
    TickHealLock();
}

bool Archers::IsInRange() {
    return InRangeOfTarget();
}

void Archers::Attack() {
    AttackCadence();
}

void Archers::DoAttack() {
    Shoot("2");
}

void Archers::Move() {
    BaseEnemy::Move();
    StepDown();
    StartWalkAnimation("1", true);
}

void Archers::onReset() {
    BaseEnemy::onReset();
    if (eng::Skeleton* skeleton = m_skeleton()) {
        skeleton->color = kWhite;
        skeleton->timeScale = 1;
    }
    ResetHealLock();
}

void Archers::OnDeathHandler() {
    OnDeath(0.5f);
}
