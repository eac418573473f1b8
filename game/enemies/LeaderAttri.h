#pragma once
#include "game/enemies/EnemyAttribute.h"

// The commander's statistics; it walks at 0.3 by default.
class LeaderAttri : public EnemyAttribute {
public:
    static constexpr float origRunSpeed = 0.3f;

    float RunSpeed() const override { return runSpeed; }
    void SetRunSpeed(float value) override { runSpeed = value > 0 ? value : origRunSpeed; }
    float GetOrigRunSpeed() const override { return origRunSpeed; }

protected:
    CharactorType _type() const override { return CharactorType::Leader; }

private:
    float runSpeed = 0;
};
