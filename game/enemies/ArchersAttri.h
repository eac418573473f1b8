#pragma once
#include "game/enemies/EnemyAttribute.h"

// The bowman's statistics; it walks at 0.2 by default.
class ArchersAttri : public EnemyAttribute {
public:
    static constexpr float origRunSpeed = 0.2f;

    float RunSpeed() const override { return runSpeed; }
    void SetRunSpeed(float value) override { runSpeed = value > 0 ? value : origRunSpeed; }
    float GetOrigRunSpeed() const override { return origRunSpeed; }

protected:
    CharactorType _type() const override { return CharactorType::Archers; }

private:
    float runSpeed = 0;
};
