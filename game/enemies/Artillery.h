#pragma once
#include "game/enemies/StandardTroop.h"
#include "game/enemies/TroopAttri.h"
#include "game/enemies/TroopDescription.h"

// The bomber's statistics; it runs at the wall at 2.0 by default.
using ArtilleryAttri = TroopAttri<CharactorType::Artillery, std::ratio<2>>;

// The bomber: it runs at the wall far faster than the rest, stops on the wall line and, one full
// second later, blows itself up against it. Only ice and the basic attack hurt it on the way.
class Artillery : public StandardTroop {
public:
    // The troop's entry in the troop catalogue: its texts, statistics and pool.
    static const TroopDescription kDescription;

    Artillery();

    bool IsSkippedByChainLightning() const override { return true; }

protected:
    void Attack() override;
    bool IsInRange() override;
    void DoAttack() override;
    Reaction ReactionTo(SkillType element, WeatherState weather, float d) const override;
};
