#pragma once
#include "game/enemies/BaseEnemy.h"

// The bolt thrower: it stops 800 units short of the target line and looses a bolt every 3 seconds.
// Being a machine it shrugs off the basic attack, thunder, wind and ice (and the chain lightning
// of others), while earth and fire hurt it more.
class Ballista : public BaseEnemy {
public:
    Ballista();

    void Reister() override;
    void OnUpdate() override;
    void Move() override;
    void OnHitByHeroSkill(const SkillData& data) override;
    void onReset() override;
    void OnDeathHandler() override;
    bool IsSkippedByChainLightning() const override { return true; }

protected:
    void Attack() override;
    bool IsInRange() override;
    void DoAttack() override;
    Reaction ReactionTo(SkillType element, WeatherState weather, float d) const override;
};
