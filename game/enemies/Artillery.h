#pragma once
#include "game/enemies/BaseEnemy.h"

// The bomber: it runs at the wall far faster than the rest, stops on the wall line and, one full
// second later, blows itself up against it. Only ice and the basic attack hurt it on the way.
class Artillery : public BaseEnemy {
public:
    Artillery();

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
