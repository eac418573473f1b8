#pragma once
#include "game/enemies/BaseEnemy.h"

// The plain foot soldier and the reference troop type: it takes every element, each weather
// changes how some of them hurt it, a drummer can heal it, and it walks, strikes and dies in the
// common forms.
class Infantry : public BaseEnemy {
public:
    Infantry();

    void Reister() override;
    void OnUpdate() override;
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
