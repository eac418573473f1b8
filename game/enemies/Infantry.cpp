#include "game/enemies/Infantry.h"

#include "engine/anim/Skeleton.h"
#include "game/data/Define.h"
#include "game/data/SkillData.h"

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

constexpr eng::Color kWhite{1, 1, 1, 1};
constexpr eng::Color kRed{1, 0, 0, 1};

}  // namespace

Infantry::Infantry() : BaseEnemy(kInfantryStyle) {}

Reaction Infantry::ReactionTo(SkillType element, WeatherState weather, float d) const {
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
            if (weather == WeatherState::Sun) return Reaction::Burn(d * 1.2f, 0.5f);
            if (weather == WeatherState::Rain) return Reaction::Flash(d * 0.8f, Define::Color_Huo);
            return Reaction::Flash(d, Define::Color_Huo);
        case SkillType::Bing:
            if (weather == WeatherState::Snow) return Reaction::Freeze(d * 1.2f, 5);
            return Reaction::Freeze(d, 2);
    }
    return Reaction::Flash(d, kWhite);
}

void Infantry::OnHitByHeroSkill(const SkillData& data) {
    React(Reaction::Flash(data.att, kRed), _self);
}

void Infantry::Reister() {
    ListenToHits(true);
}

void Infantry::OnUpdate() {
    BaseEnemy::OnUpdate();
    TickHealLock();
}

bool Infantry::IsInRange() {
    return InRangeOfTarget();
}

void Infantry::Attack() {
    AttackCadence();
}

void Infantry::DoAttack() {
    Strike("2");
}

void Infantry::Move() {
    BaseEnemy::Move();
    StepDown();
    StartWalkAnimation("1", true);
}

void Infantry::onReset() {
    BaseEnemy::onReset();
    if (eng::Skeleton* skeleton = m_skeleton()) {
        skeleton->color = kWhite;
        skeleton->timeScale = 1;
    }
    ResetHealLock();
}

void Infantry::OnDeathHandler() {
    OnDeath(0.5f);
}
