#pragma once

// Anything that has maximum hit points: an enemy's statistics or the wall's.
class IAttribute {
public:
    virtual ~IAttribute() = default;
    virtual float Hp() const = 0;
    virtual void SetHp(float value) = 0;
};
