#pragma once
#include "game/enemies/EnemyAttribute.h"

// What every troop type's statistics class shares: its troop type and its base walking speed, and
// the speed rule (a speed of 0 or less puts the base speed back). Each troop type is its own class.
template <CharactorType kType>
class TroopAttri : public EnemyAttribute {
public:
    explicit TroopAttri(float baseSpeed) : origRunSpeed(baseSpeed) {}

    float RunSpeed() const override { return runSpeed; }
    void SetRunSpeed(float value) override { runSpeed = value > 0 ? value : origRunSpeed; }
    float GetOrigRunSpeed() const override { return origRunSpeed; }

protected:
    CharactorType _type() const override { return kType; }

private:
    const float origRunSpeed;
    float runSpeed = 0;
};
