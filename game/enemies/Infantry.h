#pragma once
#include "game/enemies/StandardTroop.h"
#include "game/enemies/TroopAttri.h"
#include "game/enemies/TroopDescription.h"

// The foot soldier's statistics; it walks at 0.3 by default.
using InfantryAttri = TroopAttri<CharactorType::Infantry, std::ratio<3, 10>>;

// The plain foot soldier and the reference troop type: it takes every element, each weather
// changes how some of them hurt it, a drummer can heal it, and it walks, strikes and dies in the
// common forms.
class Infantry : public StandardTroop {
public:
    // The troop's entry in the troop catalogue: its texts, statistics and pool.
    static const TroopDescription kDescription;

    Infantry();

protected:
    void DoAttack() override;
    Reaction ReactionTo(SkillType element, WeatherState weather, float d) const override;
};
