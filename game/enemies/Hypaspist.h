#pragma once
#include "game/enemies/StandardTroop.h"
#include "game/enemies/TroopAttri.h"
#include "game/enemies/TroopDescription.h"

// The shield bearer's statistics; it walks at 0.2 by default.
using HypaspistAttri = TroopAttri<CharactorType::Hypaspist, std::ratio<1, 5>>;

// The shield bearer: a foot soldier whose shield, worth four fifths of its hit points, soaks up the
// ordinary hit flashes until it breaks; thunder and fire hurt it more, the fog thrust bites less,
// and without its shield it walks and strikes with animations of its own.
class Hypaspist : public StandardTroop {
public:
    // The troop's entry in the troop catalogue: its texts, statistics and pool.
    static const TroopDescription kDescription;

    Hypaspist();

    // What is left of the shield; set when the soldier is set up, never restored.
    float shieldHp = 0;
    bool hasShield() const { return shieldHp > 0; }

    void Reister() override;

protected:
    void DoAttack() override;
    Reaction ReactionTo(SkillType element, WeatherState weather, float d) const override;
    void TakeFlashDamage(float damage) override;
    // With its shield it walks as "1", without as "3".
    void WhileWalking() override;
};
