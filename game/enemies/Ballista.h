#pragma once
#include "game/enemies/StandardTroop.h"

// The bolt thrower: it stops 800 units short of the target line and looses a bolt every 3 seconds.
// Being a machine it shrugs off the basic attack, thunder, wind and ice (and the chain lightning
// of others), while earth and fire hurt it more.
class Ballista : public StandardTroop {
public:
    Ballista();

    bool IsSkippedByChainLightning() const override { return true; }

protected:
    void DoAttack() override;
    Reaction ReactionTo(SkillType element, WeatherState weather, float d) const override;
};
