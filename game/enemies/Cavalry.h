#pragma once
#include "game/enemies/StandardTroop.h"
#include "game/enemies/TroopAttri.h"
#include "game/enemies/TroopDescription.h"

// The horseman's statistics; it rides at 0.5 by default.
using CavalryAttri = TroopAttri<CharactorType::Cavalry, std::ratio<1, 2>>;

// The horseman: fast, and plain in its reactions. Weather changes nothing but the windy-day kill,
// a wind hit in calm weather freezes it like ice, no drummer can heal it, it never moves itself in
// the draw order, and its numbers are bare digits.
class Cavalry : public StandardTroop {
public:
    // The troop's entry in the troop catalogue: its texts, statistics and pool.
    static const TroopDescription kDescription;

    Cavalry();

    void Move() override;
    void OnHitByHeroSkill(const SkillData& data) override;

protected:
    void DoAttack() override;
    Reaction ReactionTo(SkillType element, WeatherState weather, float d) const override;
};
