#pragma once
#include "game/enemies/EnemyAttribute.h"

// The bolt thrower's statistics; it rolls at 0.5 by default.
class BallistaAttri : public EnemyAttribute {
public:
    static constexpr float origRunSpeed = 0.5f;

    float RunSpeed() const override { return runSpeed; }
    void SetRunSpeed(float value) override { runSpeed = value > 0 ? value : origRunSpeed; }
    float GetOrigRunSpeed() const override { return origRunSpeed; }

protected:
    CharactorType _type() const override { return CharactorType::Ballista; }

private:
    float runSpeed = 0;
};
