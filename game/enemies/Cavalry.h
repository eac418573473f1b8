#pragma once
#include "game/enemies/StandardTroop.h"

// The horseman: fast, and plain in its reactions. Weather changes nothing but the windy-day kill,
// a wind hit in calm weather freezes it like ice, no drummer can heal it, it never moves itself in
// the draw order, and its numbers are bare digits.
class Cavalry : public StandardTroop {
public:
    Cavalry();

    void Move() override;
    void OnHitByHeroSkill(const SkillData& data) override;

protected:
    void DoAttack() override;
    Reaction ReactionTo(SkillType element, WeatherState weather, float d) const override;
};
