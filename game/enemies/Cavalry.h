#pragma once
#include "game/enemies/BaseEnemy.h"

// The horseman: fast, and plain in its reactions. Weather changes nothing but the windy-day kill,
// a wind hit in calm weather freezes it like ice, no drummer can heal it, it never moves itself in
// the draw order, and its numbers are bare digits.
class Cavalry : public BaseEnemy {
public:
    Cavalry();

    void Reister() override;
    void Move() override;
    void OnHitByHeroSkill(const SkillData& data) override;
    void onReset() override;
    void OnDeathHandler() override;

protected:
    void Attack() override;
    bool IsInRange() override;
    void DoAttack() override;
    Reaction ReactionTo(SkillType element, WeatherState weather, float d) const override;
};
