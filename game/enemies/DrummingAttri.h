#pragma once
#include "game/enemies/EnemyAttribute.h"

// The war drummer's statistics; it walks at 0.4 by default.
class DrummingAttri : public EnemyAttribute {
public:
    static constexpr float origRunSpeed = 0.4f;

    float RunSpeed() const override { return runSpeed; }
    void SetRunSpeed(float value) override { runSpeed = value > 0 ? value : origRunSpeed; }
    float GetOrigRunSpeed() const override { return origRunSpeed; }

protected:
    CharactorType _type() const override { return CharactorType::Drumming; }

private:
    float runSpeed = 0;
};
