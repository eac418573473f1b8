#pragma once
#include "game/enemies/IAttribute.h"

// The wall's statistics: only its maximum hit points (the battle controller keeps the current ones).
class PlayerAttri : public IAttribute {
public:
    float Hp() const override { return m_hp; }
    void SetHp(float value) override { m_hp = value; }

private:
    float m_hp = 0;
};
