#pragma once
#include "engine/base/Random.h"

// A skill's hit deals a uniform random real from att to att + 20, both ends included.
struct SkillDamage {
    static constexpr float kSpread = 20;

    static float Roll(float att) { return eng::Random::Range(att, att + kSpread); }
};
