/*
 * Fills in BaseEnemy's hooks with the common troop behaviour; m_heals, set once from the
 * description, makes Reister, OnUpdate and onReset agree on whether a heal lock is kept.
 */
#include "game/enemies/StandardTroop.h"

#include "engine/anim/Skeleton.h"
#include "game/data/SkillData.h"

namespace {

constexpr eng::Color kWhite{1, 1, 1, 1};
constexpr eng::Color kRed{1, 0, 0, 1};

constexpr float kBodyDelay = 0.5f;

}  // namespace

StandardTroop::StandardTroop(const TroopDescription& troop) : BaseEnemy(troop.style), m_heals(troop.heals) {}

void StandardTroop::Reister() {
    ListenToHits(m_heals == Heals::Taken);
}

void StandardTroop::OnUpdate() {
    BaseEnemy::OnUpdate();
    if (m_heals == Heals::Taken) TickHealLock();
}

void StandardTroop::Move() {
    BaseEnemy::Move();
    // The step comes first, so an override of WhileWalking need only choose the animation.
    StepDown();
    WhileWalking();
}

void StandardTroop::WhileWalking() {
    StartWalkAnimation("1", true);
}

void StandardTroop::OnHitByHeroSkill(const SkillData& data) {
    // The reaction is built here instead of by ReactionTo, so data.att goes in without the troop's
    // own table factors.
    React(Reaction::Flash(data.att, kRed), _self);
}

void StandardTroop::onReset() {
    BaseEnemy::onReset();
    ResetPose();
    if (m_heals == Heals::Taken) ResetHealLock();
}

void StandardTroop::ResetPose() {
    if (eng::Skeleton* skeleton = m_skeleton()) {
        skeleton->color = kWhite;
        skeleton->timeScale = 1;
    }
}

void StandardTroop::OnDeathHandler() {
    OnDeath(kBodyDelay);
}

void StandardTroop::Attack() {
    AttackCadence();
}

bool StandardTroop::IsInRange() {
    return InRangeOfTarget();
}
