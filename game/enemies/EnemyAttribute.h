#pragma once
#include "game/data/GameTypes.h"
#include "game/enemies/IAttribute.h"

// The statistics one enemy carries for its whole life: hit points, attack, range, attack
// interval and walking speed. Each troop type's subclass fixes its base walking speed.
class EnemyAttribute : public IAttribute {
public:
    // Current hit points: damage subtracts, healing adds; nothing clamps them to Hp or to 0.
    float currHp = 0;
    // One strike on the wall (for the drummer, the amount it heals).
    float Att = 0;
    // Attack range in the enemy root's units along the vertical axis.
    float Att_Range = 1;
    // Declared only: which elements a troop ignores is decided by its reaction table.
    bool Phy_Immunity = false;
    bool Magic_Immunity = false;
    // Seconds between two attacks.
    float Att_Interval = 1;

    float Hp() const override { return m_hp; }
    void SetHp(float value) override { m_hp = value; }

    // The current walking speed. Setting 0 or less puts the troop's base speed back instead, so a
    // request to stop never stops the enemy.
    virtual float RunSpeed() const = 0;
    virtual void SetRunSpeed(float value) = 0;
    virtual float GetOrigRunSpeed() const = 0;

protected:
    virtual CharactorType _type() const = 0;

private:
    float m_hp = 0;
};
