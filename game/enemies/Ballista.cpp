#include "game/enemies/Ballista.h"

#include "engine/anim/Skeleton.h"
#include "game/data/Define.h"
#include "game/data/SkillData.h"

namespace {

// As the bowmen's hit flash, at the machine's own pace. It never freezes nor blows away.
constexpr ReactionStyle kBallistaStyle{
    .troopName = "Ballista",
    .flashEndSpeed = 0.5f,
    .freezeEndSpeed = 0.5f,
    .flashChecksHpFirst = true,
    .greyBeforeDamage = true,
    .flashChecksSkeleton = false,
    .plainNumbers = false,
    .flyingDeathBodyDelay = 0.5f,
};

constexpr eng::Color kWhite{1, 1, 1, 1};
constexpr eng::Color kRed{1, 0, 0, 1};

// Earth smashes the frame and fire burns the timber.
constexpr float kTuFactor = 2;
constexpr float kHuoFactor = 1.5f;

}  // namespace

Ballista::Ballista() : BaseEnemy(kBallistaStyle) {}

// The element's factor first, then the weather's. No weather gets past its immunities.
Reaction Ballista::ReactionTo(SkillType element, WeatherState weather, float d) const {
    switch (element) {
        case SkillType::PuGong:
        case SkillType::Lei:
        case SkillType::Feng:
        case SkillType::Bing:
            return Reaction::ImmuneNotice();
        case SkillType::Tu:
            if (weather == WeatherState::Fog) return Reaction::Thrust(d * kTuFactor, 0.5f);
            return Reaction::Flash(d * kTuFactor, Define::Color_Tu);
        case SkillType::Huo:
            if (weather == WeatherState::Sun) return Reaction::Burn(d * kHuoFactor * 1.2f, 0.5f);
            if (weather == WeatherState::Rain)
                return Reaction::Flash(d * kHuoFactor * 0.8f, Define::Color_Huo);
            return Reaction::Flash(d * kHuoFactor, Define::Color_Huo);
    }
    return Reaction::ImmuneNotice();
}

void Ballista::OnHitByHeroSkill(const SkillData& data) {
    React(Reaction::Flash(data.att, kRed), _self);
}

void Ballista::Reister() {
    ListenToHits(true);
}

void Ballista::OnUpdate() {
    BaseEnemy::OnUpdate();
    TickHealLock();
}

bool Ballista::IsInRange() {
    return InRangeOfTarget();
}

void Ballista::Attack() {
    AttackCadence();
}

void Ballista::DoAttack() {
    Shoot("2");
}

void Ballista::Move() {
    BaseEnemy::Move();
    StepDown();
    StartWalkAnimation("1", true);
}

void Ballista::onReset() {
    BaseEnemy::onReset();
    if (eng::Skeleton* skeleton = m_skeleton()) {
        skeleton->color = kWhite;
        skeleton->timeScale = 1;
    }
    ResetHealLock();
}

void Ballista::OnDeathHandler() {
    OnDeath(0.5f);
}
