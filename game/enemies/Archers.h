#pragma once
#include "game/enemies/StandardTroop.h"
#include "game/enemies/TroopAttri.h"
#include "game/enemies/TroopDescription.h"

// The bowman's statistics; it walks at 0.2 by default.
using ArchersAttri = TroopAttri<CharactorType::Archers, std::ratio<1, 5>>;

// The bowmen: they stop 700 units short of the target line and shoot an arrow every 2 seconds;
// they take the elements as the foot soldiers do, except that fire does double damage.
class Archers : public StandardTroop {
public:
    // The troop's entry in the troop catalogue: its texts, statistics and pool.
    static const TroopDescription kDescription;

    Archers();

protected:
    void DoAttack() override;
    Reaction ReactionTo(SkillType element, WeatherState weather, float d) const override;
};
