#pragma once
#include <cstdint>

#include "game/data/BaseData.h"
#include "game/data/GameTypes.h"

// A permanent shop upgrade: its level (id, from 1), whether it belongs to the basic attack and
// wall (skillType 0) or to the hero skill (1), the quantity it raises and that quantity's value.
struct BaseAttData : BaseData {
    int16_t skillType = 0;
    UpgradeType type = UpgradeType::Att;
    float _value = 0;

    // Price of the next level: the level times the quantity's unit price.
    float cost() const;
    // The value has reached the bound where the shop stops offering this upgrade, or the level has
    // reached MaxLevel().
    bool isMaxLevel() const;
    // The highest level a record of this quantity can have: the last whose price still fits an int.
    // Quantities without a bound on their value (the basic attack's Att) stop there; no other
    // reaches it in play.
    int MaxLevel() const;
    // The value the next level reaches: one step of the quantity, or the same value once the
    // quantity's bound stops the steps.
    float NextValue() const;
};
