#pragma once
#include "game/enemies/EnemyAttribute.h"

// The foot soldier's statistics; it walks at 0.3 by default.
class InfantryAttri : public EnemyAttribute {
public:
    static constexpr float origRunSpeed = 0.3f;

    float RunSpeed() const override { return runSpeed; }
    void SetRunSpeed(float value) override { runSpeed = value > 0 ? value : origRunSpeed; }
    float GetOrigRunSpeed() const override { return origRunSpeed; }

protected:
    CharactorType _type() const override { return CharactorType::Infantry; }

private:
    float runSpeed = 0;
};
