#pragma once
#include "game/enemies/StandardTroop.h"

// The bowmen: they stop 700 units short of the target line and shoot an arrow every 2 seconds;
// they take the elements as the foot soldiers do, except that fire does double damage.
class Archers : public StandardTroop {
public:
    Archers();

protected:
    void DoAttack() override;
    Reaction ReactionTo(SkillType element, WeatherState weather, float d) const override;
};
