#pragma once
#include "game/enemies/StandardTroop.h"

// The bomber: it runs at the wall far faster than the rest, stops on the wall line and, one full
// second later, blows itself up against it. Only ice and the basic attack hurt it on the way.
class Artillery : public StandardTroop {
public:
    Artillery();

    bool IsSkippedByChainLightning() const override { return true; }

protected:
    void Attack() override;
    bool IsInRange() override;
    void DoAttack() override;
    Reaction ReactionTo(SkillType element, WeatherState weather, float d) const override;
};
