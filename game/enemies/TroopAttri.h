#pragma once
#include <ratio>

#include "game/enemies/EnemyAttribute.h"

// What every troop type's statistics class shares: its troop type and its base walking speed, and
// the speed rule (a speed of 0 or less puts the base speed back). Each troop type is its own class.
// The base speed is given as a ratio (std::ratio<3, 10> walks at 0.3), which every compiler the game
// is built with takes as a template argument.
template <CharactorType kType, class BaseSpeed>
class TroopAttri : public EnemyAttribute {
public:
    static constexpr float origRunSpeed =
        static_cast<float>(BaseSpeed::num) / static_cast<float>(BaseSpeed::den);

    float RunSpeed() const override { return runSpeed; }
    void SetRunSpeed(float value) override { runSpeed = value > 0 ? value : origRunSpeed; }
    float GetOrigRunSpeed() const override { return origRunSpeed; }

protected:
    CharactorType _type() const override { return kType; }

private:
    float runSpeed = 0;
};
