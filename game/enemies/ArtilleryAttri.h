#pragma once
#include "game/enemies/EnemyAttribute.h"

// The bomber's statistics; it runs at the wall at 2.0 by default.
class ArtilleryAttri : public EnemyAttribute {
public:
    static constexpr float origRunSpeed = 2.0f;

    float RunSpeed() const override { return runSpeed; }
    void SetRunSpeed(float value) override { runSpeed = value > 0 ? value : origRunSpeed; }
    float GetOrigRunSpeed() const override { return origRunSpeed; }

protected:
    CharactorType _type() const override { return CharactorType::Artillery; }

private:
    float runSpeed = 0;
};
