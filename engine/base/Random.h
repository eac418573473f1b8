#pragma once
#include <cstdint>

namespace eng {

// The one random source of the game: every draw comes from here, so a seed fixes a whole run.
class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();
    // Uniform integer in [a, b); returns a when b <= a.
    static int Range(int a, int b);
    // Uniform real in [a, b], both ends included.
    static float Range(float a, float b);
    // Uniform real in [0, 1].
    static float Value();
};

}  // namespace eng
