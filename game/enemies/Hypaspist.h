#pragma once
#include "game/enemies/StandardTroop.h"

// The shield bearer: a foot soldier whose shield, worth four fifths of its hit points, soaks up the
// ordinary hit flashes until it breaks; thunder and fire hurt it more, the fog thrust bites less,
// and without its shield it walks and strikes with animations of its own.
class Hypaspist : public StandardTroop {
public:
    Hypaspist();

    // What is left of the shield; set when the soldier is set up, never restored.
    float shieldHp = 0;
    bool hasShield() const { return shieldHp > 0; }

    void Reister() override;
    void Move() override;

protected:
    void DoAttack() override;
    Reaction ReactionTo(SkillType element, WeatherState weather, float d) const override;
    void TakeFlashDamage(float damage) override;
};
