#pragma once
#include "game/enemies/BaseEnemy.h"

// The bowmen: they stop 700 units short of the target line and shoot an arrow every 2 seconds;
// they take the elements as the foot soldiers do, except that fire does double damage.
class Archers : public BaseEnemy {
public:
    Archers();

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
