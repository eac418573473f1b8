#pragma once
#include "game/enemies/StandardTroop.h"

// The plain foot soldier and the reference troop type: it takes every element, each weather
// changes how some of them hurt it, a drummer can heal it, and it walks, strikes and dies in the
// common forms.
class Infantry : public StandardTroop {
public:
    Infantry();

protected:
    void DoAttack() override;
    Reaction ReactionTo(SkillType element, WeatherState weather, float d) const override;
};
