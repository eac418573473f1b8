#pragma once
#include "game/enemies/StandardTroop.h"
#include "game/enemies/TroopAttri.h"
#include "game/enemies/TroopDescription.h"

// The commander's statistics; it walks at 0.3 by default.
using LeaderAttri = TroopAttri<CharactorType::Leader, std::ratio<3, 10>>;

// The enemy commander, the boss of a wave: armour takes a fifth off every element and three tenths
// off the basic attack, no weather touches it, it strikes the wall at a slow steady beat, and the
// hit-point bar over its head follows the hits it takes.
class Leader : public StandardTroop {
public:
    // The troop's entry in the troop catalogue: its texts, statistics and pool.
    static const TroopDescription kDescription;

    Leader();

protected:
    void Attack() override;
    void DoAttack() override;
    Reaction ReactionTo(SkillType element, WeatherState weather, float d) const override;
    // The bar over its head goes down by what the hit costs; ice leaves it alone.
    void AfterHit(SkillType element, const Reaction& reaction) override;
};
