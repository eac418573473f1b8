#pragma once
#include "game/enemies/StandardTroop.h"
#include "game/enemies/TroopAttri.h"
#include "game/enemies/TroopDescription.h"

// The bolt thrower's statistics; it rolls at 0.5 by default.
using BallistaAttri = TroopAttri<CharactorType::Ballista, std::ratio<1, 2>>;

// The bolt thrower: it stops 800 units short of the target line and looses a bolt every 3 seconds.
// Being a machine it shrugs off the basic attack, thunder, wind and ice (and the chain lightning
// of others), while earth and fire hurt it more.
class Ballista : public StandardTroop {
public:
    // The troop's entry in the troop catalogue: its texts, statistics and pool.
    static const TroopDescription kDescription;

    Ballista();

    bool IsSkippedByChainLightning() const override { return true; }

protected:
    void DoAttack() override;
    Reaction ReactionTo(SkillType element, WeatherState weather, float d) const override;
};
